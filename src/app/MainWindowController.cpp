#include "app/MainWindowController.h"

#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "services/AppServices.h"
#include "app/MainWindowModel.h"
#include "app/QmlModule.h"
#include "app/WindowPlacement.h"
#include "platform/CoverWindows.h"
#include "session/SessionEngine.h"
#include "ui/session/SessionPresenter.h"
#include "ui/design/ShadowImages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The view fills the window's content, whatever its size.
void followSize(TessilorWindow& window, QQuickItem& view) {
    QObject::connect(&window, &QWindow::widthChanged, &view,
                     [&view](int width) { view.setWidth(width); });
    QObject::connect(&window, &QWindow::heightChanged, &view,
                     [&view](int height) { view.setHeight(height); });
}

// A window of the given style and content size, not shown, with nothing in it.
std::unique_ptr<TessilorWindow> emptyWindow(const QString& title, WindowStyles style, int width,
                                            int height) {
    auto window = std::make_unique<TessilorWindow>();
    window->setFlags(WindowStyleFlags::toWindowFlags(style));
    window->setTitle(title);
    window->resize(width, height);
    if (!style.testFlag(WindowStyle::Resizable)) {
        window->setMinimumSize(window->size());
        window->setMaximumSize(window->size());
    }
    return window;
}

const QString mainTitle = QStringLiteral("Tessilor");
constexpr WindowStyles mainStyle = WindowStyle::Titled | WindowStyle::Closable |
                                   WindowStyle::Miniaturizable | WindowStyle::Resizable;

// Creates the root view inside the window's content; a component that fails is
// a programming error, reported and left out.
void addRootView(TessilorWindow& window, QQmlEngine& engine, const QUrl& rootView,
                 const QVariantMap& rootProperties) {
    QQmlComponent component(&engine, rootView, QQmlComponent::PreferSynchronous);
    if (!component.isReady()) {
        qWarning().noquote() << "Could not load" << rootView.toString() << component.errorString();
        return;
    }
    QObject* object = component.beginCreate(engine.rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    if (root == nullptr) {
        qWarning().noquote() << rootView.toString() << "is not an Item";
        if (object != nullptr) {
            component.completeCreate();
            delete object;
        }
        return;
    }
    root->setParent(window.contentItem());
    root->setParentItem(window.contentItem());
    component.setInitialProperties(root, rootProperties);
    root->setSize(window.size());
    component.completeCreate();
    followSize(window, *root);
}

// Moves the view, with the item that had the keyboard in it, into another
// window's content.
void moveView(QQuickItem& view, TessilorWindow& from, TessilorWindow& to) {
    QQuickItem* focused = from.contentItem()->scopedFocusItem();
    view.setParent(to.contentItem());
    view.setParentItem(to.contentItem());
    view.setSize(to.size());
    followSize(to, view);
    if (focused != nullptr && view.isAncestorOf(focused))
        focused->setFocus(true);
}

// The engine sets a grouped property of a value type (`font.pixelSize: 14`,
// `easing.type: ...`) through one shared instance per type, and that instance
// keeps the file that used it last, with every type that file uses, for as
// long as no other file uses it. A tiny object that sets both takes them over,
// so the screens' files can go.
void handOverValueTypes(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Text { font.pixelSize: 1; NumberAnimation { easing.type: Easing.Linear } }\n",
                      QUrl(QStringLiteral("qrc:/tessilor/app/ValueTypeHandOver.qml")));
    QObject* object = component.create();
    if (object == nullptr)
        qWarning().noquote() << "Could not hand the value types over:" << component.errorString();
    delete object;
}

} // namespace

std::unique_ptr<TessilorWindow>
MainWindowController::makeWindow(QQmlEngine& engine, const QUrl& rootView, const QString& title,
                                 WindowStyles style, int width, int height,
                                 const QVariantMap& rootProperties) {
    auto window = emptyWindow(title, style, width, height);
    addRootView(*window, engine, rootView, rootProperties);
    return window;
}

MainWindowController::MainWindowController(AppServices& services, QmlEngineSource engine,
                                           CoverWindows* covers)
    : services_(services), engine_(std::move(engine)), ownSettings_(std::make_unique<QSettings>()),
      settings_(*ownSettings_), covers_(covers) {}

MainWindowController::MainWindowController(AppServices& services, QmlEngineSource engine,
                                           QSettings& settings, CoverWindows* covers)
    : services_(services), engine_(std::move(engine)), settings_(settings), covers_(covers) {}

MainWindowController::~MainWindowController() {
    if (window_ && window_->isVisible())
        saveFrame();
}

void MainWindowController::show() {
    if (!window_)
        build();
    // A screen let go while the window was put away is made again before the
    // window shows, so its picture and its first frame hold the screen, not
    // the bare page that would stand until the screen had drawn.
    model_->setPutAway(false);
    if (!windowShown_)
        pictureUntilDrawn();
    windowShown_ = true;
    window_->show();
    window_->raise();
    window_->requestActivate();
    // Asked for from the tray or while a session runs: the window manager
    // may refuse Qt's own request as stealing the focus.
    if (covers_ != nullptr)
        covers_->giveFocus(window_.get());
}

void MainWindowController::open(MainSection section,
                                const std::optional<QString>& deckBuilderEditing) {
    services_.setDeckBuilderEditing(deckBuilderEditing);
    services_.setRequestedSection(section);
    services_.advanceNavigation();
    show();
}

void MainWindowController::followSessionPanel(const SessionPresenter* presenter) {
    sessionPanel_ = presenter;
    followSessionCardSoon();
}

void MainWindowController::followSessionCardSoon() {
    if (model_)
        QMetaObject::invokeMethod(model_.get(), [this] { followSessionCard(); }, Qt::QueuedConnection);
}

void MainWindowController::followSessionCard() {
    if (!model_)
        return;
    QRectF over;
    const QQuickWindow* panel = sessionPanel_ ? sessionPanel_->panel() : nullptr;
    if (panel != nullptr && panel->isVisible() && window_ && window_->isVisible()) {
        // Around its card the panel is see-through.
        const int inset = SessionPresenter::panelInset;
        const QRect card = panel->geometry().adjusted(inset, inset, -inset, -inset);
        const QRect content = window_->geometry();
        if (card.intersects(content))
            over = QRectF(card.translated(-content.topLeft()));
    }
    model_->setSessionCard(over);
}

void MainWindowController::build() {
    model_ = std::make_unique<MainWindowModel>(services_, settings_);
    // The panel comes, goes and changes with the session's ticks; a move the
    // user makes shows at the next one.
    SessionEngine* sessions = &services_.sessions();
    QObject::connect(sessions, &SessionEngine::nowChanged, model_.get(),
                     [this] { followSessionCardSoon(); });
    QObject::connect(sessions, &SessionEngine::currentChanged, model_.get(),
                     [this] { followSessionCardSoon(); });
    // Taken before the shared engine is made too: a first window makes it.
    pagesBeforeWindow_ = ResidentFilePages::take();
    auto window = makeWindow(engine_.get(), QmlModule::fileUrl(QStringLiteral("ui/shell/MainWindowView.qml")),
                             mainTitle, mainStyle, defaultSize.width(), defaultSize.height(),
                             {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(model_.get())}});
    view_ = window->contentItem()->childItems().value(0);
    setWindow(std::move(window));
    model_->appear();
}

void MainWindowController::pictureUntilDrawn() {
    // A window made for the view draws its first frame only once it is on
    // screen, with a new scene graph (under OpenGL a new context and its
    // shaders too): a tenth of a second in software, up to seconds under
    // llvmpipe, and until then the screen shows black there. So the view is
    // drawn offscreen first and shown by the window system from the moment
    // the window maps, until the window's own first frame.
    if (covers_ == nullptr)
        return;
    TessilorWindow* window = window_.get();
    if (!covers_->setBackground(window, window->grabWindow()))
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this, window] { covers_->setBackground(window, QImage()); }, Qt::SingleShotConnection);
}

void MainWindowController::setWindow(std::unique_ptr<TessilorWindow> window) {
    window_ = std::move(window);
    windowShown_ = false;
    window_->setMinimumSize(minimumSize);
    placeWindow();
    // The frame is kept whenever the window is put away.
    QObject::connect(window_.get(), &QWindow::visibleChanged, window_.get(), [this](bool visible) {
        if (!visible) {
            saveFrame();
            releaseWhileHidden();
        }
        followSessionCardSoon();
    });
    for (auto moved : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                       &QWindow::heightChanged})
        QObject::connect(window_.get(), moved, window_.get(), [this] { followSessionCardSoon(); });
}

void MainWindowController::releaseWhileHidden() {
    // A moment after the window hides, its view, with the screen and whatever
    // was typed there (a screen that says it holds no input is let go, and
    // made again when the window shows), moves into a new window, not shown,
    // and the hidden one
    // goes with its scene graph and graphics (a hidden window never syncs, so
    // nothing else lets them go). Then the engine lets go of what only the
    // screens left behind used, the shadow tiles are dropped, and the heap,
    // the store's page cache and the pages of code only drawing ran are given
    // back, so the tray idles near its own size.
    QTimer::singleShot(releaseDelay, window_.get(), [this] {
        if (window_->isVisible() || view_.isNull())
            return;
        // A screen that holds no input goes too; the view keeps the others.
        model_->setPutAway(true);
        std::unique_ptr<TessilorWindow> hidden = std::move(window_);
        setWindow(emptyWindow(mainTitle, mainStyle, hidden->width(), hidden->height()));
        moveView(*view_, *hidden, *window_);
        QObject::connect(hidden.get(), &QObject::destroyed, model_.get(), [this] {
            // Not from inside the window's deletion: what the collector frees
            // is deleted later still.
            QMetaObject::invokeMethod(model_.get(), [this] { releaseMemory(); }, Qt::QueuedConnection);
        });
        hidden.release()->deleteLater();
    });
}

void MainWindowController::releaseMemory() {
    // A type stays in the engine's cache while an object made from it waits
    // for deletion, or while the value types keep its file, so those go
    // first, then what the collector frees; a second round takes what the
    // first trim let go of.
    QQmlEngine& engine = engine_.get();
    handOverValueTypes(engine);
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.trimComponentCache();
    }
    ShadowImages::releaseTiles();
    services_.context().database().releaseMemory();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    // The code and constants only drawing ran go back to their files.
    ResidentFilePages::releaseSince(pagesBeforeWindow_);
}

void MainWindowController::placeWindow() {
    // Saved: the frame's top-left corner and the content's size.
    // It opens on the screen it was left on, while that screen is there.
    const QRect saved = settings_.value(frameKey).toRect();
    QScreen* screen = saved.isValid() ? QGuiApplication::screenAt(saved.center()) : nullptr;
    WindowPlacement::place(*window_, screen != nullptr ? screen : window_->screen(),
                           saved.isValid() ? std::optional(saved) : std::nullopt, minimumSize);
}

void MainWindowController::saveFrame() {
    settings_.setValue(frameKey, WindowPlacement::savedFrame(*window_));
}
