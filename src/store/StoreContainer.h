#pragma once

#include <QList>
#include <QString>

#include <memory>

class AppSettings;
class AppState;
class Deck;
class ModelContext;

// The store's fixed entry points: opening it, and the records every
// subsystem reaches the same way.
namespace TessilorStore {

// Opens (creating when missing) the store at `path` with the current schema,
// migrating an older store first. Throws StoreError when the file is not a
// Tessilor store, is of a newer version, cannot be written (checkWritable),
// or a migration stage fails.
std::unique_ptr<ModelContext> makeContainer(const QString& path);
// The same at the store's own place (see storeURL()).
std::unique_ptr<ModelContext> makeContainer();

// The one settings / state record, made and saved when the store holds none.
// Throws the fetch or save error.
AppSettings* settings(ModelContext& context);
AppState* appState(ModelContext& context);

// Every deck by name in the user's natural order (case ignored, digits as numbers).
QList<Deck*> decks(ModelContext& context);
// The deck with this id, or none.
Deck* deck(const QString& id, ModelContext& context);

} // namespace TessilorStore
