#pragma once
// Plaza's translations of the application's strings for one locale. The map from the platform's
// locale identifiers ("de_DE") to Plaza's locales is read once per Plaza host, synchronously, from
// "translations/AppleToPzLocales.plist" on Plaza's web host (PZHosts::pagesURL); an unreachable or
// unreadable map knows no locale. A load calls "plaza.intl.getTranslations" through the shared
// session (which must be logged in) and keeps, for each native string and description, the
// translation. Status: not loaded -> loading -> loaded, or back to not loaded when the call fails.
//
// Misuse is reported by PZTranslationsException (its name() says which): loading an unknown locale
// ("NoLocaleException") or asking for a translation before one loaded ("TranslationsNotLoadedException").
// loadTranslations (the user's own locale, which is not the caller's to choose) never raises: an
// unknown locale is reported to the delegate as a failure. textFor answers the native string until a
// load succeeded, for callers that show the built-in texts meanwhile. Main thread only.

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/foundation/Object.h"
#include "sdk/accounts/plaza/PZError.h"
#include "sdk/accounts/plaza/PZRequestDelegate.h"

namespace gw {

class PZRequest;

class PZTranslationsException : public std::logic_error {
public:
    PZTranslationsException(const char* name, const char* reason) : std::logic_error(reason), mName(name) {}
    const char* name() const { return mName; }

private:
    const char* mName;
};

// What a load tells its delegate.
class PZTranslationsLoaderDelegate {
public:
    virtual ~PZTranslationsLoaderDelegate() = default;
    virtual void translationsDidLoad() {}
    virtual void translationsDidFailWithError(const PZError& error) { (void)error; }
};

class PZTranslationsLoader : public Object, public PZRequestDelegate {
public:
    enum class Status { NotLoaded, Loading, Loaded };

    static constexpr const char* kLocaleMapPath = "translations/AppleToPzLocales.plist";
    // The map's reply is bounded in size and time.
    static constexpr size_t kMaxMapBytes = 1u << 20;
    static constexpr double kMapTimeoutSeconds = 10.0;

    // The one loader of the process.
    static PZTranslationsLoader* sharedInstance();
    // Loads the translations of the user's locale (Device::currentLocale). `delegate` (not retained)
    // must stay alive until it hears the outcome or another load starts.
    static void loadTranslations(PZTranslationsLoaderDelegate* delegate);
    // Loads the translations of `locale`; raises NoLocaleException when it is empty or not mapped.
    static void loadTranslationsForLocale(const std::string& locale, PZTranslationsLoaderDelegate* delegate);
    // Whether `locale` is non-empty and the map knows it.
    static bool supportsLocale(const std::string& locale);
    // Plaza's locale for `locale`; "" when none.
    static std::string getPzLocaleFor(const std::string& locale);

    // The translation of `native` with `description`, or `native` when it has none; raises
    // TranslationsNotLoadedException unless loaded.
    std::string getTranslationFor(const std::string& native, const std::string& description) const;
    // The same lookup, with the comment as the description.
    std::string stringWithString(const std::string& key, const std::string& comment) const {
        return getTranslationFor(key, comment);
    }
    // The translation when loaded and known, else `native`; never raises.
    std::string textFor(const std::string& native, const std::string& description) const;

    Status status() const { return mStatus; }
    const std::string& locale() const { return mLocale; }

    void requestDidLoad(PZRequest& request, const Value& result) override;
    void requestDidFailWithError(PZRequest& request, const PZError& error) override;
    std::string className() const override { return "PZTranslationsLoader"; }

private:
    void start(const std::string& pzLocale, PZTranslationsLoaderDelegate* delegate);
    void fail(const PZError& error);

    Status mStatus = Status::NotLoaded;
    std::string mLocale;  // the Plaza locale loaded or loading
    std::map<std::string, std::string> mTable;  // "<native> <description>" -> translation
    PZTranslationsLoaderDelegate* mDelegate = nullptr;  // not retained
    Ref<PZRequest> mRequest;
};

}  // namespace gw
