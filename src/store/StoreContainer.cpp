#include "store/StoreContainer.h"

#include "values/SettingsFile.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Deck.h"
#include "store/MigrationPlan.h"
#include "db/ModelContext.h"
#include "db/StoreDatabase.h"
#include "store/StoreFiles.h"

#include <QCollator>

#include <algorithm>

namespace TessilorStore {

std::unique_ptr<ModelContext> makeContainer(const QString& path) {
    checkWritable(path);
    std::unique_ptr<SqliteDatabase> database = openStoreDatabase(path);
    TessilorMigrationPlan::bringToCurrent(*database);
    return std::make_unique<ModelContext>(std::move(database), TessilorSchemaV4::models());
}

std::unique_ptr<ModelContext> makeContainer() {
    return makeContainer(storeURL());
}

namespace {

// The first record of a singleton type, or a new one inserted and saved.
template <typename T, typename Make>
T* fetchOrCreate(ModelContext& context, Make make) {
    if (T* existing = context.fetchFirst<T>())
        return existing;
    T* created = make();
    context.insert(created);
    context.save();
    return created;
}

} // namespace

AppSettings* settings(ModelContext& context) {
    return fetchOrCreate<AppSettings>(context, [] { return new AppSettings(SettingsFile::defaults()); });
}

AppState* appState(ModelContext& context) {
    return fetchOrCreate<AppState>(context, [] { return new AppState(); });
}

QList<Deck*> decks(ModelContext& context) {
    QList<Deck*> all = context.fetch<Deck>();
    // The user's locale; the C locale has no natural order, so it sorts as English does.
    const QLocale user;
    QCollator collator(user.language() == QLocale::C ? QLocale(QLocale::English) : user);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(all.begin(), all.end(), [&collator](const Deck* a, const Deck* b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
    return all;
}

Deck* deck(const QString& id, ModelContext& context) {
    return context.fetchFirst<Deck>(FetchRequest().where(QStringLiteral("id"), id));
}

} // namespace TessilorStore
