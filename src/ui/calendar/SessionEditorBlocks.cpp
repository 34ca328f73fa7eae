/*
 * Edits the session's list of blocks and prepares it for display. Each edit changes a copy of
 * blocks_ and hands it to setBlocks(), which compares it with the current list and emits edited()
 * only when they differ. Two positions live beside the list, the block open for editing and the
 * one being dragged, and the methods here adjust them as blocks are added, removed or moved.
 * blockRows() turns the result into maps for the view.
 */
#include "ui/calendar/SessionEditorModel.h"

#include "platform/ApplicationCatalogue.h"
#include "ui/calendar/BlockMinutes.h"
#include "ui/calendar/SiteHost.h"

namespace {

bool inside(int position, qsizetype count) {
    return position >= 0 && position < count;
}

} // namespace

// Runs `change` on a copy, since setBlocks() could not see a difference if blocks_ itself were
// altered. A position outside the list is ignored, which covers all the single-block setters
// below.
void SessionEditorModel::changeBlock(int position, const std::function<void(SessionBlock&)>& change) {
    if (!inside(position, blocks_.size()))
        return;
    QList<SessionBlock> blocks = blocks_;
    change(blocks[position]);
    setBlocks(blocks);
}

void SessionEditorModel::addWorkBlock() {
    QList<SessionBlock> blocks = blocks_;
    blocks.append(defaultBlock(blocks.size(), BlockKind::work));
    setBlocks(blocks);
    // Opened after setBlocks(), so the position already exists when edited() is emitted for it.
    setEditingBlock(int(blocks.size() - 1));
}

void SessionEditorModel::addRestBlock() {
    QList<SessionBlock> blocks = blocks_;
    blocks.append(defaultBlock(blocks.size(), BlockKind::rest));
    setBlocks(blocks);
    // Adding a rest closes whichever block was open, while adding work opens the new one.
    setEditingBlock(std::nullopt);
}

void SessionEditorModel::toggleBlock(int position) {
    setEditingBlock(editingBlock_ == position ? std::nullopt : std::optional<int>(position));
}

void SessionEditorModel::removeBlock(int position) {
    if (!inside(position, blocks_.size()))
        return;
    QList<SessionBlock> blocks = blocks_;
    blocks.removeAt(position);
    setBlocks(blocks);
    // Positions after the removed block shift down by one, so an open position could now mean
    // another block.
    setEditingBlock(std::nullopt);
}

void SessionEditorModel::setBlockLabel(int position, const QString& text) {
    changeBlock(position, [&](SessionBlock& block) { block.label = text; });
}

void SessionEditorModel::setBlockActivity(int position, const QString& text) {
    changeBlock(position, [&](SessionBlock& block) { block.activity = text; });
}

void SessionEditorModel::setBlockMinutesText(int position, const QString& text) {
    // Text that does not parse leaves the block's minutes as they were.
    const std::optional<qint64> minutes = BlockMinutes::parse(text);
    if (minutes)
        changeBlock(position, [&](SessionBlock& block) { block.minutes = *minutes; });
}

bool SessionEditorModel::addBlockSite(int position, const QString& typed) {
    const QString host = SiteHost::normalised(typed);
    // Only text that yields no host gives false. A host already in the list is not added twice,
    // yet still gives true.
    if (host.isEmpty())
        return false;
    changeBlock(position, [&](SessionBlock& block) {
        if (!block.allowedSites.contains(host))
            block.allowedSites.append(host);
    });
    return true;
}

void SessionEditorModel::removeBlockSite(int position, const QString& host) {
    changeBlock(position, [&](SessionBlock& block) { block.allowedSites.removeAll(host); });
}

void SessionEditorModel::addBlockApp(int position, const QString& id) {
    if (id.isEmpty())
        return;
    changeBlock(position, [&](SessionBlock& block) {
        if (!block.allowedApps.contains(id))
            block.allowedApps.append(id);
    });
}

void SessionEditorModel::removeBlockApp(int position, const QString& id) {
    changeBlock(position, [&](SessionBlock& block) { block.allowedApps.removeAll(id); });
}

QString SessionEditorModel::appName(const QString& id) const {
    return applications_ ? applications_->nameAndIcon(id).name : fallbackApplicationName(id);
}

QVariantList SessionEditorModel::applicationChoices() const {
    QVariantList list;
    // Without a catalogue there is nothing to choose from, though appName() can still name ids
    // already allowed.
    if (!applications_)
        return list;
    for (const ApplicationInfo& app : applications_->applications())
        list.append(QVariantMap{{"id", app.id}, {"name", app.name}, {"icon", app.iconName}});
    return list;
}

QVariantList SessionEditorModel::blockRows() const {
    QVariantList rows;
    for (const SessionBlock& block : blocks_) {
        const bool work = block.kind == BlockKind::work;
        QStringList names;
        QVariantList apps;
        for (const QString& id : block.allowedApps) {
            const QString name = appName(id);
            names << name;
            apps.append(QVariantMap{{"id", id}, {"name", name}});
        }
        QString allowance;
        // Sites come first, then application names: two sites and one application read "site, site
        // · application". A work block that allows neither reads "off computer", and a rest block
        // keeps an empty text.
        if (work) {
            QStringList parts;
            if (!block.allowedSites.isEmpty())
                parts << block.allowedSites.join(QStringLiteral(", "));
            if (!names.isEmpty())
                parts << names.join(QStringLiteral(", "));
            allowance = parts.isEmpty() ? QStringLiteral("off computer") : parts.join(QStringLiteral(" · "));
        }
        rows.append(QVariantMap{{"label", block.label},
                                {"activity", block.activity},
                                {"isWork", work},
                                {"minutes", QString::number(block.minutes)},
                                {"duration", QString::number(block.minutes) + QStringLiteral(" min")},
                                {"allowance", allowance},
                                {"sites", QStringList(block.allowedSites)},
                                {"apps", apps}});
    }
    return rows;
}

// --- Reordering ---

void SessionEditorModel::beginDrag(int position) {
    // A position outside the list means no drag, so it also ends one in progress.
    const std::optional<int> value =
        inside(position, blocks_.size()) ? std::optional<int>(position) : std::nullopt;
    if (dragging_ == value)
        return;
    dragging_ = value;
    emit edited();
}

void SessionEditorModel::dragEnter(int position) {
    // Entering the dragged block's own row does nothing, so repeated events over one row cause no
    // further moves.
    if (!dragging_ || *dragging_ == position || !inside(*dragging_, blocks_.size()) ||
        !inside(position, blocks_.size()))
        return;
    QList<SessionBlock> blocks = blocks_;
    blocks.move(*dragging_, position);
    // Set before setBlocks(), so that whoever handles its edited() reads the new position.
    // Dragging 0 over 2 turns A, B, C into B, C, A with dragging_ at 2, ready for the next row
    // entered.
    dragging_ = position;
    setBlocks(blocks);
}

void SessionEditorModel::dropOnRow() {
    endDrag();
}

void SessionEditorModel::endDrag() {
    // A drop on a row followed by the general end of the drag notifies once, as the second call
    // finds no drag.
    if (!dragging_)
        return;
    dragging_.reset();
    emit edited();
}
