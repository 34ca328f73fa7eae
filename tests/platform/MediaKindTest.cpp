/*
 * Checks which kind mediaKindOf gives an address. The table writes a file for each local row into
 * one temporary folder and pairs its address with the kind expected; the loop then puts every
 * address to mediaKindOf. The local rows go from bare headers and streams at odds with their names
 * to empty files with only a name to go by. The web rows expect the path's suffix to decide,
 * whatever query follows it.
 */
#include "platform/media/MediaKind.h"

#include "platform/MediaFixtures.h"
#include "platform/MuxedFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The first bytes of a WAV and of an AVI file: enough for their content to
// tell what they are.
const QByteArray kWavHead = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
// The literal is in two parts because a hex escape takes in every hex digit after it: the A of AVI
// would become part of the last \x00. The length is given because the zero bytes would otherwise
// end the string early.
const QByteArray kAviHead = QByteArray("RIFF\x24\x00\x00\x00"
                                       "AVI LIST",
                                       16);

} // namespace

TEST(MediaKind, ALocalFileIsJudgedByItsStreamsOrContentAnAddressByItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // `out` closes, and so flushes, on return: the content is on disk before the address is
    // judged.
    const auto file = [&](const QString& name, const QByteArray& content) {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return QUrl::fromLocalFile(out.fileName()).toString();
    };
    // The files share one folder, so each row needs a file name of its own. The row without a
    // program map keeps packets 0, 1 and 3 to 7 of radio.ts and leaves out packet 2, bytes 376 to
    // 563.
    const struct {
        const char* name;
        QString address;
        MediaKind kind;
    } cases[] = {
        {"a sound without a suffix", file("sound", kWavHead), MediaKind::audio},
        {"a film without a suffix", file("film", kAviHead), MediaKind::video},
        // The streams outweigh both the name and the container's usual type.
        {"sound alone in a WebM", file("tone.webm", MediaFixtures::webmSound()), MediaKind::audio},
        {"a Matroska film without a suffix", file("lecture", MediaFixtures::matroskaVideo()),
         MediaKind::video},
        {"a film named as a song",
         file("song.m4a", MediaFixtures::mp4("M4A ", {MediaFixtures::mp4Track("vide")})),
         MediaKind::video},
        // A transport stream's type is a video's, whatever it carries.
        {"radio in a transport stream", file("radio.ts", MuxedFiles::bytes("radio.ts")),
         MediaKind::audio},
        {"a capture cut within a packet",
         file("capture.ts", MuxedFiles::bytes("television.ts").mid(100)), MediaKind::video},
        {"radio recorded from mid-broadcast, its tables 1.3 MB in",
         file("late.ts", MuxedFiles::joinedMidBroadcast(MuxedFiles::bytes("radio.ts"), 1'300'000)),
         MediaKind::audio},
        {"a transport stream without its program map",
         file("news.ts", MuxedFiles::bytes("radio.ts").left(188 * 2) +
                             MuxedFiles::bytes("radio.ts").mid(188 * 3, 188 * 5)),
         MediaKind::unknown},
        {"a song by its name", file("song.flac", {}), MediaKind::audio},
        {"a film by its name", file("film.mkv", {}), MediaKind::video},
        {"a text file", file("notes.txt", "notes"), MediaKind::unknown},
        {"a video on the web", "https://example.org/media/clip.mp4?t=3", MediaKind::video},
        {"music on the web", "https://example.org/song.ogg", MediaKind::audio},
        {"a web page", "https://www.example.org/watch?v=abc", MediaKind::unknown},
        {"no address", "", MediaKind::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mediaKindOf(c.address), c.kind);
    }
}
