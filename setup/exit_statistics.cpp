#include "setup/exit_statistics.h"

namespace kv {

void save_file_statistics(DataHandle /*menu_handle*/) {}

}  // namespace kv
