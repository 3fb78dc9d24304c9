/*
 * Prints a web view to a PDF file without a dialog. It finds GTK's virtual printer that accepts
 * PDF, builds print settings and an A4 page setup, and starts a WebKit print operation. A heap Job
 * carries the caller's callback across the operation's signals: "failed" only records the outcome,
 * and "finished" reports it, frees the Job and drops the operation.
 */
#include "core/shell/desktop/pdf_printer.h"

#include "core/base/messages.h"

#include <gtk/gtkunixprint.h>

#include <memory>
#include <string>

namespace twe::shell::desktop {
namespace {

// Lives from the start of printing until the "finished" handler. `failed` is how that handler
// tells a failed job from a good one.
struct Job {
  std::function<void(base::Status)> done;
  bool failed = false;
};

// The file printer's name is translated, so it is found by what it can do.
gboolean find_file_printer(GtkPrinter* printer, gpointer found) {
  // Only the first virtual printer that accepts PDF is kept, because the name is written only
  // while it is still empty. Returning FALSE continues the enumeration.
  if (gtk_printer_is_virtual(printer) && gtk_printer_accepts_pdf(printer)) {
    auto* name = static_cast<std::string*>(found);
    if (name->empty())
      *name = gtk_printer_get_name(printer);
  }
  return FALSE;
}

} // namespace

void print_view_to_pdf(WebKitWebView* view, const std::filesystem::path& file,
                       std::function<void(base::Status)> done) {
  std::string printer;
  // With TRUE the enumeration waits for every backend, so `printer` is settled when the call
  // returns.
  gtk_enumerate_printers(find_file_printer, &printer, nullptr, TRUE);
  if (printer.empty())
    return done(base::fail(base::kPdfFailed));

  // A path that cannot become a file URI ends the job with the PDF failure before any printing
  // starts.
  g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  if (!uri)
    return done(base::fail(base::kPdfFailed));

  g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, printer.c_str());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);

  g_autoptr(GtkPageSetup) page = gtk_page_setup_new();
  g_autoptr(GtkPaperSize) a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(page, a4);
  gtk_page_setup_set_top_margin(page, 18, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(page, 18, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(page, 16, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(page, 16, GTK_UNIT_MM);

  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, page);

  auto* job = new Job{std::move(done)};
  g_signal_connect(
      operation, "failed",
      G_CALLBACK(+[](WebKitPrintOperation*, GError*, Job* job) { job->failed = true; }), job);
  // "finished" follows "failed" too: the job ends here either way.
  g_signal_connect(
      operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* operation, Job* job) {
        // Owning the Job here deletes it right after `done` returns.
        std::unique_ptr<Job> owned(job);
        owned->done(owned->failed ? base::Status(base::fail(base::kPdfFailed)) : base::Status());
        g_object_unref(operation);
      }),
      job);
  webkit_print_operation_print(operation);
}

} // namespace twe::shell::desktop
