#include "toolkit/form_context.h"

#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {
FormContext context;
}  // namespace

FormContext& form_context() { return context; }

void reset_form_context() { context = FormContext{}; }

SavedForm save_form_context() {
  SavedForm saved{context.form, context.first_field, context.last_field,
                  config().idle_timers_active};
  config().idle_timers_active = 0;
  return saved;
}

void restore_form_context(const SavedForm& saved) {
  context.form = saved.form;
  context.first_field = saved.first_field;
  context.last_field = saved.last_field;
  config().idle_timers_active = saved.idle_timers_active;
}

Form::~Form() {
  // A form that goes while it is current leaves no dangling pointer.
  if (context.form == this) context.form = nullptr;
}

}  // namespace kv
