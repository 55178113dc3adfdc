#include "print/print_label.h"

namespace lindra::print {

json::Reason readPrintRequest(json::Element value, PrintRequest& out) {
  (void)value;
  (void)out;
  return std::string("print requests are not read yet");
}

CommandResult printLabel(const PrintRequest& request) {
  (void)request;
  return CommandResult::failure("printing is not available yet");
}

}  // namespace lindra::print
