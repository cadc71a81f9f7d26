/*
 * Walks a decoded menu file and its text-chain files and collects a line of text for each broken
 * rule it meets, instead of stopping at the first. The menu tree is walked first, because it
 * records which pages were reached and which text chains the lines name. The free-page check then
 * needs those reached pages, and the text-file checks need those chain heads. A bad link ends the
 * walk of that branch or chain, and the sets of visited pages and records keep looping links from
 * running on forever.
 */
#include "support/data_files/data_file_checks.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/data_file.h"
#include "common/menu_page.h"
#include "support/data_files/menu_file_image.h"
#include "support/data_files/text_file_image.h"

namespace kvtest {

namespace {

using kv::MenuLine;
using kv::MenuPage;

std::string page_name(uint32_t offset) { return "page " + std::to_string(offset); }

bool line_is_blank(const MenuLine& line) {
  MenuLine blank;
  return line == blank;
}

// Holds references, so the image and the problem list must outlive it. check_tree fills reached_,
// custom_ and help_; it runs once, before check_free_chain and the two chain getters.
class MenuChecker {
 public:
  MenuChecker(const MenuFileImage& image, std::vector<std::string>& problems) : image_(image), problems_(problems) {}

  void check_tree() {
    if (image_.pages.empty()) {
      problems_.push_back("no page 0");
      return;
    }
    // Page 0 counts as its own owner, so the main menu goes through the same walk as a sub-menu.
    visit_menu(0, 0);
    for (size_t i = 0; i < image_.pages.size(); ++i) {
      const MenuPage& page = image_.pages[i];
      const auto offset = static_cast<uint32_t>(i * kv::MENU_PAGE_SIZE);
      if (page.page_state == kv::PAGE_IN_USE && reached_.count(offset) == 0) {
        problems_.push_back(page_name(offset) + " is in use but no menu reaches it");
      }
      if (page.page_state != kv::PAGE_IN_USE && page.page_state != kv::PAGE_FREE) {
        problems_.push_back(page_name(offset) + " has page state " + std::to_string(page.page_state));
      }
    }
  }

  // Follows free_link from page 0, whose link is the head of the chain and not a sign that page 0
  // is free; link 0 ends the chain. Needs at least one page.
  void check_free_chain() {
    std::set<uint32_t> seen;
    for (uint32_t link = image_.pages[0].free_link; link != 0;) {
      const std::string name = "free chain: " + page_name(link);
      // Inserted before the page is looked at, so a chain 1500 -> 3000 -> 1500 stops at its third
      // step.
      if (!seen.insert(link).second) {
        problems_.push_back(name + " is met twice: the chain loops");
        return;
      }
      const MenuPage* page = page_at(link);
      if (page == nullptr) {
        problems_.push_back(name + " is not a page of the file");
        return;
      }
      // A wrong mark, offset or content is noted but the walk goes on, since the link can still be
      // followed.
      if (page->page_state != kv::PAGE_FREE) problems_.push_back(name + " is not marked free");
      if (page->page_offset != link) problems_.push_back(name + " carries offset " + std::to_string(page->page_offset));
      if (reached_.count(link)) problems_.push_back(name + " is also part of a menu");
      for (const MenuLine& line : page->lines) {
        if (!line_is_blank(line)) {
          problems_.push_back(name + " holds a line");
          break;
        }
      }
      link = page->free_link;
    }
  }

  const std::vector<uint16_t>& custom_chains() const { return custom_; }
  const std::vector<uint16_t>& help_chains() const { return help_; }

 private:
  const MenuPage* page_at(uint32_t offset) const {
    // Both tests are needed: with three pages, 3000 is index 2, 4500 is past the end, and 1600
    // lies inside a page and would otherwise round down to index 1.
    if (offset % kv::MENU_PAGE_SIZE != 0 || offset / kv::MENU_PAGE_SIZE >= image_.pages.size()) return nullptr;
    return &image_.pages[offset / kv::MENU_PAGE_SIZE];
  }

  // Marks `offset` reached; false (with the problem noted) when it is not
  // a page in use of its own offset or was reached before.
  const MenuPage* reach(uint32_t offset, const std::string& how) {
    const MenuPage* page = page_at(offset);
    if (page == nullptr) {
      problems_.push_back(how + " names " + page_name(offset) + ", which is not a page of the file");
      return nullptr;
    }
    // Refusing a page already reached also ends the recursion in visit_menu when a sub-menu points
    // back to a menu above it.
    if (!reached_.insert(offset).second) {
      problems_.push_back(how + " reaches " + page_name(offset) + " a second time");
      return nullptr;
    }
    // A wrong state or offset does not stop the walk: the page is still returned, so the menus
    // below it are checked too.
    if (page->page_state != kv::PAGE_IN_USE) problems_.push_back(how + " reaches free " + page_name(offset));
    if (page->page_offset != offset) {
      problems_.push_back(page_name(offset) + " carries offset " + std::to_string(page->page_offset));
    }
    return page;
  }

  // Checks the menu whose first page is `first`, then its sub-menus depth first. `owner` is the
  // first page of the menu that holds the line leading here, even when that line stands on a
  // second page.
  void visit_menu(uint32_t first, uint32_t owner) {
    const MenuPage* one = reach(first, first == 0 ? "the main menu" : "a sub-menu");
    if (one == nullptr) return;
    if (one->owner_page != owner) {
      problems_.push_back(page_name(first) + " has owner " + std::to_string(one->owner_page) + ", not " +
                          std::to_string(owner));
    }
    std::vector<const MenuLine*> lines;
    check_packed(*one, first, lines);
    // A sub-menu page is written empty when its line becomes a sub-menu, and
    // gets its level when it is first saved with lines.
    if (one->page_level == 0 && !lines.empty()) {
      problems_.push_back(page_name(first) + " holds lines but was never saved (level 0)");
    }
    if (one->second_page != 0) {
      const MenuPage* two = reach(one->second_page, "the second page of " + page_name(first));
      if (two != nullptr) {
        if (two->owner_page != first) problems_.push_back("second " + page_name(one->second_page) + " is not owned by its first page");
        if (two->second_page != 0) problems_.push_back("second " + page_name(one->second_page) + " has a second page");
        // `lines` still holds just the first page's lines here, so its size tells whether that
        // page is full.
        if (lines.size() != kv::MENU_PAGE_LINES) problems_.push_back(page_name(first) + " has a second page but is not full");
        const size_t before = lines.size();
        check_packed(*two, one->second_page, lines);
        if (lines.size() == before) problems_.push_back("second " + page_name(one->second_page) + " holds no line");
      }
    }
    // Starts below letter index 0 so that an 'A' line passes. The test spans both pages and
    // rejects equal letters: 0, 2, 2 is reported at the third line.
    int last_letter = -1;
    for (const MenuLine* line : lines) {
      if (line->letter_index <= last_letter) problems_.push_back(page_name(first) + ": the letters are not in order");
      last_letter = line->letter_index;
      const bool sub = line->option_word & kv::OPTION_SUB_MENU;
      const bool custom = line->option_word & kv::OPTION_CUSTOM_APP;
      if (sub && custom) problems_.push_back(page_name(first) + ": a line is a sub-menu and a custom application");
      if (sub) visit_menu(line->target, first);
      if (custom) custom_.push_back(static_cast<uint16_t>(line->target));
      // The help flag with record 0 names no chain, while a custom line with target 0 is passed on
      // for check_text_file to report.
      if ((line->option_word & kv::OPTION_USER_HELP) && line->help_record != 0) help_.push_back(line->help_record);
    }
  }

  // The lines in use of `page` go to `lines`; after the first empty line
  // every line must be blank.
  void check_packed(const MenuPage& page, uint32_t offset, std::vector<const MenuLine*>& lines) {
    bool empty_seen = false;
    for (const MenuLine& line : page.lines) {
      if (line.letter_index == kv::EMPTY_LINE) {
        empty_seen = true;
        if (!line_is_blank(line)) problems_.push_back(page_name(offset) + ": an empty line holds data");
        continue;
      }
      // A line after a gap is noted yet still collected, so its letter, sub-menu and text chains
      // are checked as well.
      if (empty_seen) problems_.push_back(page_name(offset) + ": the lines are not packed");
      if (line.letter_index > kv::LAST_LETTER_INDEX) {
        problems_.push_back(page_name(offset) + ": letter index " + std::to_string(line.letter_index));
      }
      lines.push_back(&line);
    }
  }

  const MenuFileImage& image_;
  std::vector<std::string>& problems_;
  std::set<uint32_t> reached_;
  std::vector<uint16_t> custom_;
  std::vector<uint16_t> help_;
};

// Checks the record numbers, then the free list, then the chains in `heads`, and last the records
// in use that no chain holds. `heads` keeps duplicates, as they show that two lines name the same
// chain.
void check_text_file(const FileBytes& bytes, const std::vector<uint16_t>& heads, const std::string& name,
                     std::vector<std::string>& problems) {
  if (bytes.size() < kv::TEXT_FILE_HEAD_SIZE) {
    problems.push_back(name + ": shorter than its header and free-list head");
    return;
  }
  const TextFileImage image = TextFileImage::from_bytes(bytes);
  if (!image.tail.empty()) problems.push_back(name + ": a partial record at the end");
  auto record_name = [&](uint16_t n) { return name + " record " + std::to_string(n); };
  for (size_t i = 0; i < image.records.size(); ++i) {
    if (image.records[i].record_number != i + 1) {
      problems.push_back(record_name(static_cast<uint16_t>(i + 1)) + " carries number " +
                         std::to_string(image.records[i].record_number));
    }
  }

  std::set<uint16_t> listed;
  for (uint16_t n = image.free_head; n != 0;) {
    // Must come before image.record(n), which throws for a number past the last record.
    if (n > image.records.size()) {
      problems.push_back(name + ": the free list names record " + std::to_string(n) + " outside the file");
      break;
    }
    if (!listed.insert(n).second) {
      problems.push_back(name + ": the free list loops at record " + std::to_string(n));
      break;
    }
    if (!image.is_free(n)) problems.push_back(record_name(n) + " is on the free list but in use");
    n = image.record(n).free_next;
  }

  std::map<uint16_t, uint16_t> owner;  // record -> the chain head that holds it
  for (uint16_t head : heads) {
    if (head == 0 || head > image.records.size()) {
      problems.push_back(name + ": a menu names chain " + std::to_string(head) + " outside the file");
      continue;
    }
    // Only a head that owns itself was named before. A head lying inside another chain passes here
    // and is reported in the walk below with both chain numbers.
    if (owner.count(head) && owner[head] == head) {
      problems.push_back(name + ": chain " + std::to_string(head) + " is named by two lines");
      continue;
    }
    uint16_t previous = 0;
    bool ended = false;
    for (uint16_t n = head; n != 0;) {
      if (n > image.records.size()) {
        problems.push_back(name + ": chain " + std::to_string(head) + " leads outside the file");
        break;
      }
      // Also catches a chain that loops on itself; both numbers in the message are then the same.
      if (owner.count(n)) {
        problems.push_back(record_name(n) + " belongs to chains " + std::to_string(owner[n]) + " and " +
                           std::to_string(head));
        break;
      }
      owner[n] = head;
      const kv::TextChainRecord& r = image.record(n);
      if (image.is_free(n)) problems.push_back(record_name(n) + " of chain " + std::to_string(head) + " is free");
      if (r.previous_record != previous) problems.push_back(record_name(n) + " links back to the wrong record");
      // Byte 0 tells free from used, so the search covers the 98 text bytes 1 to 98.
      const auto* end = std::find(r.text.begin() + 1, r.text.begin() + 99, kv::TEXT_END_MARK);
      if (end != r.text.begin() + 99) {
        ended = true;
        if (r.next_record != 0) problems.push_back(record_name(n) + " ends the text but links on");
        break;
      }
      previous = n;
      n = r.next_record;
    }
    // A break for a bad link leaves `ended` false, so a chain cut short gives this problem as well
    // as its own.
    if (!ended) problems.push_back(name + ": chain " + std::to_string(head) + " has no end mark");
  }
  for (size_t i = 0; i < image.records.size(); ++i) {
    const auto n = static_cast<uint16_t>(i + 1);
    // A free record off the list is only lost space, not a fault.
    if (!image.is_free(n) && !owner.count(n)) problems.push_back(record_name(n) + " is in use but in no chain");
  }
}

}  // namespace

std::vector<std::string> menu_file_problems(const FileBytes& menu, const MenuFileCheck& check) {
  std::vector<std::string> problems;
  if (menu.size() < kv::DATA_FILE_HEADER_SIZE) {
    problems.push_back("MENU.DAT is shorter than its header");
    return problems;
  }
  // A foreign signature is only noted; the pages are still decoded and checked.
  if (check.header_must_match && kv::check_data_file_header(menu, kv::DATA_FILE_SIGNATURE) != kv::DATA_FILE_OPEN) {
    problems.push_back("MENU.DAT has another signature");
  }
  const MenuFileImage image = MenuFileImage::from_bytes(menu);
  if (!image.tail.empty()) problems.push_back("MENU.DAT ends in a partial page");
  MenuChecker checker(image, problems);
  checker.check_tree();
  if (!image.pages.empty()) checker.check_free_chain();
  if (check.custom) check_text_file(*check.custom, checker.custom_chains(), "MENU.CUS", problems);
  if (check.help) check_text_file(*check.help, checker.help_chains(), "MENU.KVH", problems);
  return problems;
}

// The caller names the chains here, so a record in use that none of them holds is reported. The
// header's signature is not compared.
std::vector<std::string> text_file_problems(const FileBytes& text, const std::vector<uint16_t>& chain_heads) {
  std::vector<std::string> problems;
  check_text_file(text, chain_heads, "text file", problems);
  return problems;
}

// No problems give an empty string; otherwise each becomes a line indented by two spaces.
std::string describe_problems(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += "  " + p + "\n";
  return out;
}

}  // namespace kvtest
