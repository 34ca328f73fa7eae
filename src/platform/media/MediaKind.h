#pragma once

#include <QString>

// What a media player's track is, as far as its address tells.
enum class MediaKind { unknown, audio, video };

// A local file by the streams its container lists, whatever its name; a local
// file in another container by its type (content, then name); any other
// address by its name alone ("https://host/clip.mp4" is a video, a page
// address says nothing). An MPEG transport stream whose streams cannot be
// read says nothing either: radio travels in it as well as television.
MediaKind mediaKindOf(const QString& address);
