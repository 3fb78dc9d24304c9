#include "core/shell/pdf_commands.h"

#include "core/base/try.h"
#include "core/transfer/pdf_export.h"

#include <future>
#include <memory>

namespace twe::shell {
namespace {

// Runs on a worker: the print itself happens on the event-loop thread, which
// this thread waits for.
base::Result<base::Json> save_pdf(const Arguments& args, const CallContext& call) {
  auto print = [&call](const std::filesystem::path& file) {
    auto outcome = std::make_shared<std::promise<base::Status>>();
    auto result = outcome->get_future();
    call.platform.run_on_main([&platform = call.platform, window = call.window, file, outcome] {
      platform.print_to_pdf(window, file,
                            [outcome](base::Status status) { outcome->set_value(status); });
    });
    return result.get();
  };
  TWE_TRY(transfer::save_pdf(args.string("destination"), print));
  return base::Json(nullptr);
}

} // namespace

void bind_pdf_commands(Dispatcher& dispatcher) {
  dispatcher.bind("save_pdf", save_pdf);
}

} // namespace twe::shell
