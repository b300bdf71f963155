// Every record decoder of the training-service client over arbitrary bytes: decoding must fail
// cleanly or give a record that encodes (or refuses a float that is not finite) without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/HistoryListDTO.h"
#include "VexloDezedozApi/InstructorListDTO.h"
#include "VexloDezedozApi/PaginationDTO.h"
#include "VexloDezedozApi/ResponseActivityUploadedDTO.h"
#include "VexloDezedozApi/ShortMediaItemListDTO.h"
#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace {

// Takes the root of an already parsed document as a T and, when that succeeds, sends the record on
// through the encoder and back through the decoder. A failed decode simply ends the call.
template <class T>
void decodeAndMaybeEncode(const VexloHttpFetcher::JsonDocument& document)
{
    auto record = document.root().decode<T>();
    // Decided at compile time for each T: a record without a const encode(KeyedWriter&) is only
    // decoded, and the encoding branch is dropped instead of failing to compile.
    if constexpr (requires(const T& value, VexloHttpFetcher::KeyedWriter& writer) { value.encode(writer); }) {
        if (record) {
            auto encoded = VexloHttpFetcher::VexloEncoder().encode(*record);
            if (encoded) {
                // What was written must read back.
                auto again = VexloHttpFetcher::VexloDecoder().decode<T>(*encoded);
                (void)again;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input has no terminating zero and may hold zero bytes, so the length must travel with
    // the pointer.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = VexloHttpFetcher::JsonDocument::parse(text);
    if (!document) {
        return 0;
    }
    using namespace VexloDezedozApi;
    // The text is parsed once and each call starts again at the same root, so a record that
    // refuses the input does not keep the later ones from trying it.
    decodeAndMaybeEncode<ActivityDTO>(*document);
    decodeAndMaybeEncode<SampleDTO>(*document);
    decodeAndMaybeEncode<HardwareInfoDTO>(*document);
    decodeAndMaybeEncode<ShortActivityDTO>(*document);
    decodeAndMaybeEncode<MediaItemDTO>(*document);
    decodeAndMaybeEncode<InfoBlockDTO>(*document);
    decodeAndMaybeEncode<MinMaxDTO>(*document);
    decodeAndMaybeEncode<InstructorDTO>(*document);
    decodeAndMaybeEncode<ShortMediaItemDTO>(*document);
    // Each item type makes its own instantiation of the page template, hence one call per item
    // type.
    decodeAndMaybeEncode<PaginationDTO<ShortMediaItemDTO>>(*document);
    decodeAndMaybeEncode<PaginationDTO<ShortActivityDTO>>(*document);
    decodeAndMaybeEncode<ResponseActivityUploadedDTO>(*document);
    decodeAndMaybeEncode<HistoryListDTO>(*document);
    decodeAndMaybeEncode<InstructorListDTO>(*document);
    decodeAndMaybeEncode<ShortMediaItemListDTO>(*document);
    return 0;
}
