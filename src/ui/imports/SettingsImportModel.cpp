/*
 * Carries a settings file from its text to the store in two steps: step 0 is the loop that checks
 * the text, step 1 the review of the rows it would change. When the loop passes, checkPassed()
 * decodes the text into patch_, refreshChanges() compares that with the stored settings, and
 * apply() writes it. patch_ links these steps: without it the review has no rows and apply() does
 * nothing. The services are held by a pointer that turns null when they are destroyed, so the
 * methods that use them test it first. Failures while applying are shown through the services'
 * last error.
 */
#include "ui/imports/SettingsImportModel.h"

#include "ui/imports/ImportErrorText.h"

#include "core/LocalFormat.h"
#include "db/ModelContext.h"
#include "formats/PromptTemplates.h"
#include "formats/SettingsValidator.h"
#include "model/AppSettings.h"
#include "model/Deck.h"
#include "platform/AppIdentity.h"
#include "platform/Clock.h"
#include "platform/LoginItem.h"
#include "platform/ShownApplications.h"
#include "reminders/ReminderNotifier.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"

#include <QVariantMap>

namespace {

// Built once, on the first call, and used by both the loop's config and help(), so the two show
// the same entries.
const QList<ImportLoopConfig::HelpEntry>& helpEntries() {
    static const QList<ImportLoopConfig::HelpEntry> entries{
        {QStringLiteral("What this makes"),
         QStringLiteral("Every setting in the file replaces the current one; settings the file "
                        "leaves out keep their values.")},
        {QStringLiteral("Per-deck choices"),
         QStringLiteral("A \"decks\" section sets mix weights, enabled state, answer mode and "
                        "current unit for decks that exist.")},
        {QStringLiteral("Nothing is saved yet"),
         QStringLiteral("Until the file passes and you apply it, your settings do not change.")},
    };
    return entries;
}

// Neither callback captures anything, so the config does not depend on the lifetime of a model.
ImportLoopConfig loopConfig() {
    ImportLoopConfig config;
    config.promptNote = QStringLiteral("Paste your material where it says. Your notes, a plan, a "
                                       "list, an export, a screenshot transcription, anything.");
    config.dropName = QStringLiteral("settings.json");
    config.help = helpEntries();
    config.validate = &SettingsImportModel::validate;
    config.fixup = [](const QList<ImportProblem>& problems) {
        return PromptTemplates::fixupPrompt(ImportKind::settings, problems, false);
    };
    return config;
}

} // namespace

// The hand-over gets two callbacks: one to ask whether an import is under way, the other to
// deliver the new text. Both capture this, which holds because handed_ is a member of the same
// object.
SettingsImportModel::SettingsImportModel(QObject* parent)
    : QObject(parent),
      handed_(ImportKind::settings, [this] { return holdsWork(); },
              [this](const QString& text) { takeHandedText(text); }, this) {
    loop_.setConfig(loopConfig());
}

// Delegates so that the loop is configured on this path too. servicesChanged is not emitted, as
// nothing can be connected during construction.
SettingsImportModel::SettingsImportModel(AppServices& services, QObject* parent)
    : SettingsImportModel(parent) {
    services_ = &services;
}

SettingsImportModel::~SettingsImportModel() = default;

QObject* SettingsImportModel::servicesObject() const {
    return services_.data();
}

void SettingsImportModel::setServicesObject(QObject* object) {
    // The cast gives null for null and for an object of another type, so either one clears the
    // services.
    auto* services = qobject_cast<AppServices*>(object);
    if (services == services_)
        return;
    services_ = services;
    emit servicesChanged();
}

void SettingsImportModel::setStep(int step) {
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}

// Only the problems, the summary and the verdict are passed on. The decoded patch is dropped here,
// which is why checkPassed() validates the text again.
ImportLoopConfig::Result SettingsImportModel::validate(const QString& text) {
    const ImportValidation<SettingsPatch> checked = SettingsValidator::validate(text);
    return {checked.problems, checked.summary, checked.passed()};
}

void SettingsImportModel::consumePending() {
    // The hand-over receives the services only when the page calls this; setServicesObject() does
    // not pass them on.
    handed_.setServices(services_);
}

bool SettingsImportModel::holdsWork() const {
    // An open review counts as work even if the text in the loop was never edited.
    return step_ != 0 || loop_.edited();
}

void SettingsImportModel::takeHandedText(const QString& text) {
    // The text goes in before the step changes and the signal is sent, so whoever reacts to either
    // finds the new text in place.
    loop_.startOver(text);
    setStep(0);
    emit handedTextArrived();
}

void SettingsImportModel::checkPassed() {
    patch_ = SettingsValidator::validate(loop_.pasted()).file;
    // The rows are rebuilt before the step changes, so the review opens on this file's rows. If
    // the text gives no patch, the rows are emptied and the step stays as it is.
    refreshChanges();
    if (patch_)
        setStep(1);
}

void SettingsImportModel::back() {
    setStep(0);
}

void SettingsImportModel::cancel() {
    if (!services_)
        return;
    // Drops the waiting import, so it is not offered again after the user has left.
    services_->setPendingImport(std::nullopt);
    services_->setRequestedSection(MainSection::settings);
    services_->advanceNavigation();
}

void SettingsImportModel::refreshChanges() {
    // The old rows go first and the signal is sent on every path, so a failed read leaves an empty
    // list and not the rows of an earlier file.
    changes_.clear();
    if (patch_ && services_) {
        ModelContext& context = services_->context();
        try {
            const AppSettings* settings = TessilorStore::settings(context);
            QList<Deck*> decks;
            // This read has its own try, so a failure costs only the decks and the other settings
            // still get their rows.
            try {
                decks = TessilorStore::decks(context);
            } catch (const std::exception&) {
                // No decks: each of the file's is marked as not installed.
            }
            // Applications as the Settings screen shows them.
            ApplicationCatalogue* catalogue = services_->desktop().applications;
            const auto appNames = [catalogue](const QStringList& ids) {
                QStringList names;
                for (const ShownApplication& shown : shownApplications(catalogue, ids)) {
                    const ApplicationInfo& app = shown.info;
                    QString name = app.name;
                    // An id nothing installed answers to is named by its last
                    // piece: "firefox" reads as a name, "Firefox".
                    if (app.iconName.isEmpty() && name == fallbackApplicationName(app.id) &&
                        !name.isEmpty())
                        name[0] = name[0].toUpper();
                    names.append(name);
                }
                return names;
            };
            // The same application by other ids: through the aliases, or
            // because both name one installed application.
            AppIdentity& identity = services_->desktop().identity;
            // The identity is asked both ways round, so a match found in either direction counts.
            // Without a catalogue, only equal ids and the aliases can match.
            const auto sameApp = [catalogue, &identity](const QString& a, const QString& b) {
                if (a == b || identity.sameApp(a, b) || identity.sameApp(b, a))
                    return true;
                return catalogue && catalogue->nameAndIcon(a).id == catalogue->nameAndIcon(b).id;
            };
            // The values follow the order of the fields in Inputs. The empty braces stand for
            // deckIds, filled in just below.
            SettingsChangeList::Inputs inputs{settings->settingsFile(decks), {}, appNames,
                                              services_->desktop().calendar(), LocalFormat::user(),
                                              sameApp};
            for (const Deck* deck : decks)
                inputs.deckIds.append(deck->id());
            changes_ = SettingsChangeList::changes(*patch_, inputs);
        } catch (const std::exception&) {
            // A settings record that cannot be read gives no rows here; the
            // apply says why.
        }
    }
    emit changesChanged();
}

void SettingsImportModel::apply() {
    if (!patch_ || !services_)
        return;
    AppServices& services = *services_;
    ModelContext& context = services.context();
    // Declared outside the try because the tray item reads it after the save.
    AppSettings* settings = nullptr;
    try {
        settings = TessilorStore::settings(context);
    } catch (const std::exception& error) {
        services.setLastError(QStringLiteral("Could not read the settings: ") +
                              ImportErrorText::describe(error));
        return;
    }
    services.clearLastError();

    LoginItem& login = services.loginItem();
    // Taken from the system and not from the stored flag, as the two can differ. It is also the
    // state a failed save goes back to.
    const bool loginWasOn = login.isOn();
    bool loginChanged = false;
    std::optional<QString> loginFailure;
    try {
        UnitOfWork unit(context);
        const QDateTime now = services.desktop().clock.now();
        // Must be read before the patch is applied, which may overwrite the flag.
        const bool storedLogin = settings->launchAtLogin();
        settings->apply(*patch_);
        const QList<Deck*> decks = TessilorStore::decks(context);
        if (patch_->decks) {
            // Walks the stored decks and looks each one up in the file, so a deck that only the
            // file knows is passed over. With a and b stored and a and x in the file, only a is
            // touched, and only in the fields its entry sets.
            for (Deck* deck : decks) {
                const auto entry = patch_->decks->constFind(deck->id());
                if (entry == patch_->decks->constEnd())
                    continue;
                if (entry->mixWeight)
                    deck->setMixWeight(*entry->mixWeight);
                if (entry->enabled)
                    deck->setEnabled(*entry->enabled);
                if (entry->answerMode)
                    deck->setAnswerModeRaw(rawValue(*entry->answerMode));
                if (entry->currentUnit)
                    deck->setCurrentUnit(*entry->currentUnit, now);
            }
        }
        // The system's login item before the save, so a failed save can put
        // it back. A refusal keeps the stored flag as it was and lets the
        // rest of the file land.
        if (patch_->launchAtLogin && settings->launchAtLogin() != loginWasOn) {
            try {
                login.setEnabled(settings->launchAtLogin());
                // Set only once the call has returned, so a refused change is not undone later.
                loginChanged = true;
            } catch (const LoginItemError& error) {
                settings->setLaunchAtLogin(storedLogin);
                // Kept for later: the rest of the file is still to be saved, and the error is
                // shown after that.
                loginFailure = QStringLiteral("Could not change launch at login: ") + error.message();
            }
        }
        unit.commit();
    } catch (const std::exception& error) {
        // With the item off before and turned on by the file, a failed commit turns it off again,
        // so the system does not keep a setting that was not saved.
        if (loginChanged) {
            try {
                login.setEnabled(loginWasOn);
            } catch (const LoginItemError&) {
                // The save's error is the one to show.
            }
        }
        services.setLastError(ImportErrorText::describe(error));
        // Leaves before any navigation, and patch_ is kept, so the user stays on the review and
        // can apply again.
        return;
    }

    // From here on the save has succeeded, so the running app may follow the new values. The tray
    // item is touched only if the file names it.
    services.reloadState();
    if (patch_->menuBarIcon)
        services.showTrayItem(settings->menuBarIcon());
    services.reminders().reschedule();
    services.setLastMessage(QStringLiteral("Settings imported."));
    if (loginFailure)
        services.setLastError(*loginFailure);
    services.setRequestedSection(MainSection::settings);
    services.advanceNavigation();
}

QVariantList SettingsImportModel::changeList() const {
    QVariantList rows;
    // Change is a plain struct that QML cannot read, so each row becomes a map, with the result of
    // changes() worked out in advance.
    for (const SettingsChangeList::Change& change : changes_)
        rows.append(QVariantMap{{QStringLiteral("name"), change.name},
                                {QStringLiteral("before"), change.before},
                                {QStringLiteral("after"), change.after},
                                {QStringLiteral("changes"), change.changes()}});
    return rows;
}

QVariantList SettingsImportModel::help() {
    QVariantList entries;
    for (const ImportLoopConfig::HelpEntry& entry : helpEntries())
        entries.append(QVariantMap{{QStringLiteral("title"), entry.title},
                                   {QStringLiteral("text"), entry.text}});
    return entries;
}
