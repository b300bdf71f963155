#pragma once

namespace VexloContainer {

/// How a context resolves its own unsaved values against another context's saved ones.
enum class MergePolicy {
    /// Property by property; the context's own changed values win over the store's (the only
    /// policy the system uses). A save writes only the properties the context changed.
    mergeByPropertyObjectTrump,
    /// Property by property; the store's values win: merging drops the context's changes.
    mergeByPropertyStoreTrump,
};

} // namespace VexloContainer
