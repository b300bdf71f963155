#pragma once

#include <expected>
#include <string>
#include <vector>

#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloSettings {

/// The two legal documents, in the order of the index.
enum class LegalTexts { privacy, generalConditions };

/// The index of the legal documents: each document once per language. Every key is required and
/// matched exactly; other keys are ignored; one bad entry rejects the whole index.
/// A plain value; any thread.
struct LegalModel {
    /// One language version of a document.
    struct File {
        std::string languageCode;
        std::string markdown;

        static std::expected<File, VexloHttpFetcher::DecodingError> decode(const VexloHttpFetcher::JsonReader& reader);
        friend bool operator==(const File&, const File&) = default;
    };

    std::vector<File> privacy;
    std::vector<File> generalConditions;

    static std::expected<LegalModel, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    friend bool operator==(const LegalModel&, const LegalModel&) = default;
};

} // namespace VexloSettings
