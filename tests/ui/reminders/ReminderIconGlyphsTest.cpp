#include "core/StoredEnum.h"
#include "quiz/ReminderIcons.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <gtest/gtest.h>

// The kind icons are emoji that the screens draw from whatever font has them.
// A machine without any emoji font draws empty boxes (tools/setup.sh installs
// one); there the check is skipped rather than made to depend on that font.
namespace {

char32_t codePoint(const QString& icon) {
    const QList<uint> points = icon.toUcs4();
    return points.size() == 1 ? char32_t(points.front()) : 0;
}

// The installed families that have a glyph for `point`.
QStringList familiesWith(char32_t point) {
    QStringList found;
    for (const QString& family : QFontDatabase::families()) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (raw.isValid() && raw.supportsCharacter(uint(point)))
            found.append(family);
    }
    return found;
}

// Whether `text` drawn at the screens' size leaves a clearly coloured pixel
// (text in one ink is drawn in shades of grey; the open book's most
// coloured pixel is near 100).
bool drawsInColour(const QString& text) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).hsvSaturation() > 50)
                return true;
    return false;
}

} // namespace

TEST(ReminderIconGlyphsTest, EveryKindIconHasAGlyphWhereAnEmojiFontIsInstalled) {
    // The pushpin of `other` stands for "an emoji font is here"; the test
    // tube of `exam` is the youngest of the five and the first to be missing.
    const char32_t pushpin = codePoint(ReminderIcons::icon(ReminderKind::other));
    ASSERT_NE(pushpin, 0U);
    if (familiesWith(pushpin).isEmpty())
        GTEST_SKIP() << "no emoji font on this machine (tools/setup.sh installs fonts-noto-color-emoji)";

    const QFontMetrics uiFont{QFont()};
    for (const ReminderKind kind : allCases<ReminderKind>()) {
        const QString icon = ReminderIcons::icon(kind);
        const char32_t point = codePoint(icon);
        SCOPED_TRACE(rawValue(kind).toStdString());
        ASSERT_NE(point, 0U) << "an icon is one code point";
        EXPECT_FALSE(familiesWith(point).isEmpty()) << "no installed font has U+" << std::hex << uint(point);
        // The screens' own font finds it through its fallbacks.
        EXPECT_TRUE(uiFont.inFontUcs4(uint(point)));
    }
}

// The software renderer draws text with the raster painter, as here.
TEST(ReminderIconGlyphsTest, KindIconsDrawInColourWithTheColourEmojiFont) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "the colour emoji font is not installed (tools/setup.sh installs it)";
    for (const ReminderKind kind : allCases<ReminderKind>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_TRUE(drawsInColour(ReminderIcons::icon(kind)));
    }
    EXPECT_FALSE(drawsInColour(QStringLiteral("Aa")));
}
