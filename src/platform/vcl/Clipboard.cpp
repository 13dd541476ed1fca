#include "platform/vcl/Clipboard.h"

#include "platform/system/SysClipboard.h"

#include <memory>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUtf8StringView>

namespace {

using TBytes = std::shared_ptr<const std::vector<uint8_t>>;

// The program's formats kept as the bytes they were made as: a table copied
// whole is a hundred megabytes, and handing it to the toolkit as a byte array
// would copy it. A program that pastes gets a copy when it asks.
class TOwnMimeData : public QMimeData {
 public:
  void Put(const QString& mime, TBytes bytes) {
    for (auto& f : formats_)
      if (f.first == mime) {
        f.second = std::move(bytes);
        return;
      }
    formats_.emplace_back(mime, std::move(bytes));
  }
  const std::vector<uint8_t>* Bytes(const QString& mime) const {
    for (const auto& f : formats_)
      if (f.first == mime) return f.second.get();
    return nullptr;
  }
  // Another clipboard object takes over what this one holds.
  void CopyTo(TOwnMimeData& other) const {
    for (const auto& f : formats_) other.Put(f.first, f.second);
  }
  bool hasFormat(const QString& mime) const override { return Bytes(mime) != nullptr; }
  QStringList formats() const override {
    QStringList list;
    for (const auto& f : formats_) list << f.first;
    return list;
  }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType) const override {
    const std::vector<uint8_t>* b = Bytes(mime);
    if (!b) return {};
    return QByteArray(reinterpret_cast<const char*>(b->data()), qsizetype(b->size()));
  }

 private:
  std::vector<std::pair<QString, TBytes>> formats_;
};

class TDesktopClipboard : public sys::ClipboardBackend {
 public:
  bool Set(const std::string& formatName, std::vector<uint8_t> data) override {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return false;
    auto* md = new TOwnMimeData;
    // Formats put on the clipboard before stay while the clipboard is still ours.
    if (last_ && cb->mimeData() == last_.data()) last_->CopyTo(*md);
    const bool text = formatName == sys::kTextFormatName;
    // Other programs ask for text as UTF-8: what is not gets its faults
    // replaced once here rather than at each paste.
    if (text && !QUtf8StringView(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())).isValidUtf8()) {
      const QByteArray valid = QString::fromUtf8(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())).toUtf8();
      data.assign(valid.begin(), valid.end());
    }
    md->Put(text ? QStringLiteral("text/plain") : Mime(formatName), std::make_shared<const std::vector<uint8_t>>(std::move(data)));
    cb->setMimeData(md);
    last_ = md;
    return true;
  }

  bool Get(const std::string& formatName, std::vector<uint8_t>& data) override {
    const QMimeData* md = Current();
    if (!md) return false;
    const bool text = formatName == sys::kTextFormatName;
    const QString mime = text ? QStringLiteral("text/plain") : Mime(formatName);
    // Our own copy, read without a byte array in between.
    if (const auto* own = dynamic_cast<const TOwnMimeData*>(md)) {
      const std::vector<uint8_t>* b = own->Bytes(mime);
      if (!b) return false;
      data = *b;
      return true;
    }
    QByteArray bytes;
    if (text) {
      if (!md->hasText()) return false;
      // UTF-8 without a round trip through UTF-16 when the text is there as such.
      bytes = md->hasFormat(mime) ? md->data(mime) : md->text().toUtf8();
    } else {
      if (!md->hasFormat(mime)) return false;
      bytes = md->data(mime);
    }
    data.assign(bytes.begin(), bytes.end());
    return true;
  }

  bool Has(const std::string& formatName) override {
    const QMimeData* md = Current();
    if (!md) return false;
    return formatName == sys::kTextFormatName ? md->hasText() : md->hasFormat(Mime(formatName));
  }

  void Clear() override {
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->clear();
    last_ = nullptr;
  }

 private:
  static QString Mime(const std::string& name) {
    // A picture in a standard image format is offered as such, so that
    // other programs paste it; the program's own formats keep names of their own.
    const QString lower = QString::fromStdString(name).toLower();
    if (lower == QStringLiteral("image/png")) return lower;
    return QStringLiteral("application/x-korvan-") + lower;
  }
  static const QMimeData* Current() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->mimeData() : nullptr;
  }
  QPointer<TOwnMimeData> last_;
};

}  // namespace

void AttachDesktopClipboard() {
  static TDesktopClipboard desktop;
  sys::SetClipboardBackend(&desktop);
}
