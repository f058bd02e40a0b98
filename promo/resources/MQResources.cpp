#include "promo/resources/MQResources.h"

#include <mutex>
#include <system_error>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Value.h"
#include "promo/json/MQUtf8.h"
#include "promo/resources/MQResourceDefaults.h"
#include "promo/template/MQTemplating.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Recursive: the bundle page's default is rendered from two other resources.
std::recursive_mutex& cacheLock() {
    static std::recursive_mutex lock;
    return lock;
}

// What reading a cached file gave.
enum class ReadOutcome { Text, Missing, Unreadable };

ReadOutcome readResource(const fs::path& path, std::string& text, std::string& why) {
    AtomicFile::removeLeftovers(path);  // of a writer killed while caching it
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) {
        if (!ec || ec == std::errc::no_such_file_or_directory) return ReadOutcome::Missing;
        why = ec.message();
        return ReadOutcome::Unreadable;
    }
    if (!fs::is_regular_file(fs::status(path, ec))) {
        why = "not a regular file";
        return ReadOutcome::Unreadable;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > MQResources::kMaxResourceBytes) {
        why = "larger than " + std::to_string(MQResources::kMaxResourceBytes) + " bytes";
        return ReadOutcome::Unreadable;
    }
    if (!AtomicFile::read(path, text, ec)) {
        if (ec == std::errc::no_such_file_or_directory) return ReadOutcome::Missing;
        why = ec.message();
        return ReadOutcome::Unreadable;
    }
    if (!mqIsValidUtf8(text)) {
        why = "not UTF-8 text";
        return ReadOutcome::Unreadable;
    }
    return ReadOutcome::Text;
}

// The callers go on whatever this answers. A failure is logged all the same: the text is lost, and
// without the line nobody would know why the page or template stayed as it was.
bool writeResource(std::string_view text, const fs::path& path) {
    // Bytes that are not UTF-8 (a command's query can decode to any) are refused: written, they would
    // replace the cached text with a file that every later read rejects for the default.
    if (!mqIsValidUtf8(text)) {
        mqLog('E', "Refused to cache " + path.filename().string() + ": the text is not UTF-8.");
        return false;
    }
    std::string error;
    if (!AtomicFile::write(path, text, -1, &error)) {
        mqLog('E', "Couldn't write " + path.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace

std::optional<fs::path> MQResources::ourAppSupportDirectory() {
    const fs::path dir = Paths::applicationSupportDir() / "MarqueeSDK";
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return dir;
    // Both failures are logged rather than asserted: what stands in the folder's place, or keeps it
    // from being made (a full disk, permissions), comes from outside the program, and stopping there
    // would end the game at every start. Whatever stands there is someone's: it is left alone, and
    // the cache does without a folder (defaults answered, writes failing).
    if (fs::exists(fs::symlink_status(dir, ec))) {
        mqLog('E', "Incompatible file system structure for MarqueeSDK.");
        return std::nullopt;
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        mqLog('E', "Couldn't create file system structure for MarqueeSDK: " +
                       (ec ? ec.message() : std::string("not a folder")));
        return std::nullopt;
    }
    return dir;
}

std::string MQResources::resourceAtPath(std::string_view fileName, const std::function<std::string()>& makeDefault) {
    std::lock_guard lock(cacheLock());
    const std::optional<fs::path> dir = ourAppSupportDirectory();
    if (!dir) return makeDefault();
    const fs::path path = *dir / fileName;

    std::string text;
    std::string why;
    switch (readResource(path, text, why)) {
    case ReadOutcome::Text:
        return text;
    case ReadOutcome::Unreadable:
        // A damaged file is bad input from outside: it gets a clear log line, and the default is
        // answered in its place. The file stays as it is, for the next command that replaces it.
        mqLog('E', "Couldn't read cached " + std::string(fileName) + ": " + why + "; using the built-in text.");
        return makeDefault();
    case ReadOutcome::Missing:
        break;
    }
    std::string fallback = makeDefault();
    writeResource(fallback, path);
    return fallback;
}

std::string MQResources::resourceAtPath(std::string_view fileName, std::string_view defaultText) {
    return resourceAtPath(fileName, [&] { return returnValue(defaultText); });
}

bool MQResources::updateResource(std::string_view text, std::string_view fileName) {
    std::lock_guard lock(cacheLock());
    const std::optional<fs::path> dir = ourAppSupportDirectory();
    if (!dir) return false;
    return writeResource(text, *dir / fileName);
}

bool MQResources::updateResource(std::string_view text, std::string_view fileName, const fs::path& rootDirectory) {
    std::lock_guard lock(cacheLock());
    return writeResource(text, rootDirectory / fileName);
}

std::string MQResources::errorHtmlTemplate() {
    return resourceAtPath(kErrorHtmlTemplateFile, MQResourceDefaults::errorHtmlTemplate());
}

bool MQResources::setErrorHtmlTemplate(std::string_view text) { return updateResource(text, kErrorHtmlTemplateFile); }

std::string MQResources::bundlesBodyTemplate() {
    return resourceAtPath(kBundlesBodyTemplateFile, MQResourceDefaults::bundlesBodyTemplate());
}

bool MQResources::setBundlesBodyTemplate(std::string_view text) {
    return updateResource(text, kBundlesBodyTemplateFile);
}

std::string MQResources::bundlesHtmlTemplate() {
    return resourceAtPath(kBundlesHtmlTemplateFile, MQResourceDefaults::bundlesHtmlTemplate());
}

bool MQResources::setBundlesHtmlTemplate(std::string_view text) {
    return updateResource(text, kBundlesHtmlTemplateFile);
}

std::string MQResources::bundlesHtml() {
    return resourceAtPath(kBundlesHtmlFile, [] { return renderBundlesHtmlTemplate("0"); });
}

bool MQResources::setBundlesHtml(std::string_view text) { return updateResource(text, kBundlesHtmlFile); }

std::string MQResources::renderBundlesHtmlTemplate(std::string_view token) {
    const std::string htmlTemplate = bundlesHtmlTemplate();
    const Value context = Value::dict({{"token", Value(token)}, {"body", Value(bundlesBodyTemplate())}});
    return MQTemplating::renderTemplate(htmlTemplate, context);
}

}  // namespace gw
