/*
 * Resolves a platform locale to Plaza's through a map fetched per host, then runs one request at a
 * time for that locale's strings. The static entry points check the locale and hand it to start()
 * on the shared loader. The request answers later through requestDidLoad or
 * requestDidFailWithError; both paths drop the request, set the status and then tell the delegate.
 * Lookups read the table only while the status is Loaded. The locale maps sit behind one
 * process-wide lock, while the loader's own fields have none.
 */
#include "sdk/accounts/plaza/PZTranslationsLoader.h"

#include <utility>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/http/URLConnection.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZRequest.h"

namespace gw {
namespace {

using LocaleMap = std::map<std::string, std::string>;

std::mutex& classLock() {
    static std::mutex lock;
    return lock;
}

// The map of a Plaza host, read on its first use: platform locale -> Plaza locale.
LocaleMap readLocaleMap(const std::string& pagesURL) {
    LocaleMap map;
    URLRequest request;
    request.url = pagesURL + PZTranslationsLoader::kLocaleMapPath;
    request.timeoutInterval = PZTranslationsLoader::kMapTimeoutSeconds;
    request.totalTimeoutInterval = PZTranslationsLoader::kMapTimeoutSeconds;
    request.shouldHandleCookies = false;
    Ref<HTTPURLResponse> response;
    URLError error;
    std::optional<std::vector<uint8_t>> body =
        URLConnection::sendSynchronousRequest(request, &response, &error, PZTranslationsLoader::kMaxMapBytes);
    // A body that came with another status, such as a 404 page, is not parsed as a map.
    if (!body || !response || response->statusCode() != 200) {
        logLine("Plaza: the locale map could not be fetched; no locale has translations");
        return map;
    }
    PropertyListError parseError;
    std::optional<Value> root = PropertyList::read(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()), &parseError);
    if (!root || !root->isDictionary()) {
        logf("Plaza: the locale map is not readable (%s); no locale has translations", parseError.describe().c_str());
        return map;
    }
    for (const auto& [locale, entry] : root->dictRef()) {
        const Value& pz = entry["pzLocale"];
        // An entry without a non-empty string is skipped, so a mapped locale never leads to "" and
        // getPzLocaleFor's "" can only mean an unknown one.
        if (!locale.empty() && pz.isString() && !pz.asString().empty()) map[locale] = pz.asString();
    }
    return map;
}

const LocaleMap& localeMap() {
    static std::map<std::string, LocaleMap> maps;  // by Plaza host
    // Held through the fetch, so a second thread waits for the first one's map instead of asking
    // again.
    std::lock_guard lock(classLock());
    const std::string host = PZHosts::pagesURL();
    auto found = maps.find(host);
    // A failed read is stored too, as an empty map, so that host is not asked again while the
    // process runs. Entries are never erased and std::map does not move its nodes, so the returned
    // reference stays valid once the lock is released.
    if (found == maps.end()) found = maps.emplace(host, readLocaleMap(host)).first;
    return found->second;
}

}  // namespace

PZTranslationsLoader* PZTranslationsLoader::sharedInstance() {
    // Made once, whichever thread asks first (a function-local static's initialisation is locked).
    static Ref<PZTranslationsLoader> shared = make<PZTranslationsLoader>();
    return shared.get();
}

void PZTranslationsLoader::loadTranslations(PZTranslationsLoaderDelegate* delegate) {
    const std::string locale = Device::currentLocale();
    if (!supportsLocale(locale)) {
        // Reported, not raised: the device's locale is input from outside, and NoLocaleException here
        // would stop the program for every player whose locale Plaza does not map. The caller keeps
        // its built-in texts.
        if (delegate) delegate->translationsDidFailWithError({kPZClientErrorDomain, PZError::BadReply,
                                                              "Plaza has no translations for " + locale + ".", {}});
        return;
    }
    sharedInstance()->start(getPzLocaleFor(locale), delegate);
}

void PZTranslationsLoader::loadTranslationsForLocale(const std::string& locale, PZTranslationsLoaderDelegate* delegate) {
    if (!supportsLocale(locale))
        throw PZTranslationsException("NoLocaleException", "Locale was empty string, nil, not recognized, or could not be detected.");
    sharedInstance()->start(getPzLocaleFor(locale), delegate);
}

bool PZTranslationsLoader::supportsLocale(const std::string& locale) {
    return !locale.empty() && localeMap().count(locale) != 0;
}

std::string PZTranslationsLoader::getPzLocaleFor(const std::string& locale) {
    const LocaleMap& map = localeMap();
    auto found = map.find(locale);
    return found == map.end() ? std::string() : found->second;
}

void PZTranslationsLoader::start(const std::string& pzLocale, PZTranslationsLoaderDelegate* delegate) {
    if (mRequest) {
        // Detached before it is cancelled, so that the old request cannot report into the new
        // load; the delegate being replaced hears nothing.
        mRequest->setDelegate(nullptr);
        mRequest->cancel();
    }
    mDelegate = delegate;
    mLocale = pzLocale;
    mStatus = Status::Loading;
    mRequest = PZRequest::requestWithDelegate(this);
    // If call() reports a failure before it returns, fail() resets mRequest; this second reference
    // keeps the request alive until call() is done.
    Ref<PZRequest> request = mRequest;
    request->call("plaza.intl.getTranslations", {{"locale", Value(pzLocale)}});
}

void PZTranslationsLoader::requestDidLoad(PZRequest&, const Value& result) {
    // An array is read through its first element, so [{"strings": [...]}] and {"strings": [...]}
    // load alike.
    const Value& first = result.isArray() ? result[0] : result;
    const Value& strings = first["strings"];
    if (!strings.isArray()) {
        fail({kPZClientErrorDomain, PZError::BadReply, "Plaza's translations could not be read.", {}});
        return;
    }
    std::map<std::string, std::string> table;
    for (const Value& entry : strings.arrayRef()) {
        const std::string native = entry["native_string"].asString();
        const Value& translations = entry["translations"];
        if (native.empty() || !translations.isArray()) continue;
        for (const Value& t : translations.arrayRef()) {
            if (!t["translation"].isString()) continue;
            // Native "Play" with description "button" is stored under "Play button", the form
            // getTranslationFor builds; a later entry with the same key replaces the earlier one.
            table[native + " " + t["description"].asString()] = t["translation"].asString();
        }
    }
    mTable = std::move(table);
    mRequest.reset();
    mStatus = Status::Loaded;
    // The delegate is taken out before it is called, because it may start another load from here
    // and that load's delegate must not be cleared afterwards. Table and status are already set,
    // so it can look strings up at once.
    if (PZTranslationsLoaderDelegate* delegate = std::exchange(mDelegate, nullptr)) delegate->translationsDidLoad();
}

void PZTranslationsLoader::requestDidFailWithError(PZRequest&, const PZError& error) { fail(error); }

void PZTranslationsLoader::fail(const PZError& error) {
    mRequest.reset();
    mStatus = Status::NotLoaded;
    if (PZTranslationsLoaderDelegate* delegate = std::exchange(mDelegate, nullptr)) delegate->translationsDidFailWithError(error);
}

std::string PZTranslationsLoader::getTranslationFor(const std::string& native, const std::string& description) const {
    if (mStatus != Status::Loaded)
        throw PZTranslationsException("TranslationsNotLoadedException",
                                      "Translations have not been loaded yet. See      loadTranslations:, "
                                      "loadTranslationsForLocale:, and your      PZTranslationsLoaderDelegate implementation.");
    auto found = mTable.find(native + " " + description);
    return found == mTable.end() ? native : found->second;
}

// Testing the status first keeps getTranslationFor from throwing.
std::string PZTranslationsLoader::textFor(const std::string& native, const std::string& description) const {
    return mStatus == Status::Loaded ? getTranslationFor(native, description) : native;
}

}  // namespace gw
