#pragma once

namespace VexloDomain {

/// The catalogue's sort criterion with its direction (`isAsc` true: ascending). It lives here,
/// below the catalogue, because the domain's class sorting takes it.
/// Thread contract: a plain value; any thread.
struct SortMediaItemType {
    enum class Criterion { title, duration, indexOrder, level, instructorName };

    Criterion criterion = Criterion::indexOrder;
    bool isAsc = true;

    friend bool operator==(const SortMediaItemType&, const SortMediaItemType&) = default;
};

} // namespace VexloDomain
