#include "platform/output/print_spooler.h"

#include <algorithm>
#include <string>

#include "platform/output/cups_library.h"

namespace platform {

namespace {

// The library, once a print job opens it.
const CupsLibrary* cups = nullptr;

constexpr int kConnectTimeoutMs = 5000;

http_t* Connect() {
  return cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                            cups->cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
}

// Text options that keep the program's pages: its form feeds end them, and
// the lines per inch leave room for its longest page on letter and A4
// paper (9.5 inches between the margins), so the text filter never breaks
// a page again.
int AddPageOptions(const OutputJob& job, cups_option_t** options) {
  int count = 0;
  count = cups->cupsAddOption("cpi", "12", count, options);
  count = cups->cupsAddOption("page-top", "36", count, options);
  count = cups->cupsAddOption("page-bottom", "36", count, options);
  if (job.page_lines > 0) {
    const int lpi = std::max(6, (job.page_lines * 2 + 18) / 19);
    count = cups->cupsAddOption("lpi", std::to_string(lpi).c_str(), count, options);
  }
  return count;
}

bool EndsWithPageBreak(ByteView bytes) {
  constexpr uint8_t kBreak[] = {'\f', '\r', '\n'};
  return bytes.size() >= 3 && bytes.substr(bytes.size() - 3) == ByteView(kBreak, 3);
}

class PrintJob final : public OutputStream {
 public:
  PrintJob(http_t* http, std::string queue, int job, CodePage page)
      : http_(http), queue_(std::move(queue)), job_(job), page_(page) {}
  ~PrintJob() override {
    if (http_) Cancel();
  }

  // The line end that follows a form feed opens the next page; after the
  // last form feed it would make the text filter put out one more, empty
  // sheet, so it is held back until more text follows it.
  int Write(ByteView bytes) override {
    if (!http_ || failed_) return 0;
    std::string text = held_line_end_ ? "\r\n" : "";
    held_line_end_ = EndsWithPageBreak(bytes);
    text += PrintableUtf8(page_, held_line_end_ ? bytes.substr(0, bytes.size() - 2) : bytes);
    if (text.empty()) return static_cast<int>(bytes.size());
    if (cups->cupsWriteRequestData(http_, text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
      failed_ = true;
      return 0;
    }
    return static_cast<int>(bytes.size());
  }

  bool Close() override {
    if (!http_) return false;
    const bool ok = !failed_ && cups->cupsFinishDocument(http_, queue_.c_str()) == IPP_STATUS_OK;
    if (!ok) Withdraw();
    cups->httpClose(http_);
    http_ = nullptr;
    return ok;
  }

  // The job's document is still open, so the job is held: withdrawn now,
  // none of it is printed.
  void Cancel() override {
    if (!http_) return;
    Withdraw();
    cups->httpClose(http_);
    http_ = nullptr;
  }

 private:
  void Withdraw() {
    if (http_t* other = Connect()) {
      cups->cupsCancelJob2(other, queue_.c_str(), job_, 0);
      cups->httpClose(other);
    }
  }

  http_t* http_;
  std::string queue_;
  int job_;
  CodePage page_;
  bool failed_ = false;
  bool held_line_end_ = false;
};

}  // namespace

std::unique_ptr<OutputStream> OpenPrintJob(std::string_view printer, CodePage page,
                                           const OutputJob& job) {
  cups = OpenCups();
  if (!cups) return nullptr;
  http_t* http = Connect();
  if (!http) return nullptr;
  cups_dest_t* dests = nullptr;
  const int dest_count = cups->cupsGetDests2(http, &dests);
  const std::string wanted(printer);
  cups_dest_t* dest =
      cups->cupsGetDest(wanted.empty() ? nullptr : wanted.c_str(), nullptr, dest_count, dests);
  std::string queue = dest ? dest->name : "";
  cups->cupsFreeDests(dest_count, dests);
  if (queue.empty()) {
    cups->httpClose(http);
    return nullptr;
  }

  // The chapter's name, its padding dropped.
  std::string title = PrintableUtf8(page, job.title);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  if (title.empty()) title = "lisezmoi";

  cups_option_t* options = nullptr;
  const int option_count = AddPageOptions(job, &options);
  const int id = cups->cupsCreateJob(http, queue.c_str(), title.c_str(), option_count, options);
  cups->cupsFreeOptions(option_count, options);
  if (id <= 0) {
    cups->httpClose(http);
    return nullptr;
  }
  if (cups->cupsStartDocument(http, queue.c_str(), id, title.c_str(), CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE) {
    if (http_t* other = Connect()) {
      cups->cupsCancelJob2(other, queue.c_str(), id, 0);
      cups->httpClose(other);
    }
    cups->httpClose(http);
    return nullptr;
  }
  return std::make_unique<PrintJob>(http, std::move(queue), id, page);
}

std::string PrintableUtf8(CodePage page, ByteView bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (uint8_t b : bytes) {
    if (b == '\r' || b == '\n' || b == '\f')
      out.push_back(static_cast<char>(b));
    else
      AppendUtf8(out, ToUnicode(page, b));
  }
  return out;
}

}  // namespace platform
