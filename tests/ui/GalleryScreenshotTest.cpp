#include "app/MainWindowController.h"
#include "app/QmlModule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

// The gallery drawn by the software renderer (deterministic, no GPU) and
// compared with the stored picture. After an intended change of the look,
// look at the new picture and store it with tools/update-gallery-reference.sh.
namespace {

const QString referencePath = QStringLiteral(TESSILOR_TESTS_SOURCE_DIR "/ui/gallery-reference.png");

class SoftwareRenderer {
public:
    SoftwareRenderer() : previous_(QQuickWindow::graphicsApi()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    ~SoftwareRenderer() { QQuickWindow::setGraphicsApi(previous_); }
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

private:
    QSGRendererInterface::GraphicsApi previous_;
};

QImage renderGallery() {
    QQmlEngine engine;
    auto window = MainWindowController::makeWindow(
        engine, QmlModule::fileUrl(QStringLiteral("ui/gallery/Gallery.qml")), QStringLiteral("Gallery"),
        WindowStyle::Titled | WindowStyle::Resizable, 1100, 800);
    const QList<QQuickItem*> roots = window->contentItem()->childItems();
    if (roots.isEmpty())
        return {};
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    QTest::qWait(100); // images and first layouts settle
    // Tall enough for the whole page, so nothing needs scrolling.
    const int height = qCeil(roots.first()->property("pageHeight").toReal());
    window->resize(1100, qMax(height, 800));
    QTest::qWait(100);
    return window->grabWindow().convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs by more than a small step in any channel.
int differingPixels(const QImage& a, const QImage& b, QImage* diff) {
    int count = 0;
    *diff = QImage(a.size(), QImage::Format_RGB32);
    diff->fill(Qt::white);
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > 24) {
                ++count;
                diff->setPixel(x, y, qRgb(220, 0, 0));
            }
        }
    }
    return count;
}

TEST(GalleryScreenshot, MatchesTheStoredPicture) {
    const SoftwareRenderer software;
    const QImage shot = renderGallery();
    ASSERT_FALSE(shot.isNull()) << "the gallery could not be drawn";

    if (qEnvironmentVariableIsSet("TESSILOR_UPDATE_GALLERY_REFERENCE")) {
        ASSERT_TRUE(shot.save(referencePath)) << qPrintable(referencePath);
        GTEST_SKIP() << "stored " << qPrintable(referencePath);
    }

    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference picture at " << qPrintable(referencePath)
                                     << "; make one with tools/update-gallery-reference.sh";
    const QString actualPath = QDir::temp().filePath(QStringLiteral("tessilor-gallery-actual.png"));
    shot.save(actualPath);
    ASSERT_EQ(shot.size(), reference.size()) << "the gallery's size changed; see " << qPrintable(actualPath);

    QImage diff;
    const int differing = differingPixels(shot, reference, &diff);
    const QString diffPath = QDir::temp().filePath(QStringLiteral("tessilor-gallery-diff.png"));
    diff.save(diffPath);
    // A little room for antialiasing; a changed control moves far more pixels.
    const int allowed = shot.width() * shot.height() / 1000;
    EXPECT_LE(differing, allowed) << "see " << qPrintable(actualPath) << " and " << qPrintable(diffPath);
}

} // namespace
