// Any bytes: a deck file that writes and reads back to itself, a decoding
// error, or (from the parser) a deck parse error; nothing else.
#include "formats/DeckFile.h"
#include "formats/DeckParseError.h"
#include "formats/DeckParser.h"
#include "core/DecodingError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const DeckFile file = DeckFile::read(bytes);
        if (!(DeckFile::read(file.write()) == file))
            std::abort();
        DeckParser::parse(file);
    } catch (const DecodingError&) {
    } catch (const DeckParseError&) {
    }
    return 0;
}
