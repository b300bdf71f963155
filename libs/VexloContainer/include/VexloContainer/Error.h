#pragma once

#include <string>
#include <utility>

#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// A failure of the store: the container's preparation failures (`cannotCreateStack`,
/// `cannotLoadPersistentStore`), `objectContextNull` for work asked of a context that is gone,
/// and the store's own failures, which keep SQLite's result code and message.
/// Thread contract: a value type; any thread.
struct VEXLOCONTAINER_EXPORT Error {
    enum class Code {
        /// No store could be set up at the given location (folder missing and not creatable).
        cannotCreateStack,
        /// The store exists but could not be opened; `cause` says why (corrupt, schemaTooNew, ...).
        cannotLoadPersistentStore,
        /// The object handed to a single-object operation belongs to no context.
        objectContextNull,
        /// The container was used before a successful preparation, or after its store was removed.
        notPrepared,
        /// The file is not a database or is damaged.
        corrupt,
        /// The file was written by a newer version of the program (its schema version is higher).
        schemaTooNew,
        /// Another connection holds the database for longer than the busy timeout.
        busy,
        /// A rule of the schema refused the change (a required link is missing, say).
        constraint,
        /// The store cannot be written (read-only file or folder).
        readOnly,
        /// The disk is full.
        full,
        /// Reading or writing the file failed.
        io,
        /// A request named something the entity does not have, or compared with a value of the
        /// wrong kind.
        invalidRequest,
        /// A caller's block reported a failure (performBackgroundTask).
        taskFailed,
        /// Any other failure of SQLite.
        failed,
    };

    Code code = Code::failed;
    /// For cannotLoadPersistentStore: the underlying failure's code; otherwise equal to `code`.
    Code cause = Code::failed;
    /// SQLite's extended result code, 0 when the failure did not come from SQLite.
    int sqliteCode = 0;
    std::string message;

    static Error make(Code code, std::string message, int sqliteCode = 0)
    {
        return Error{code, code, sqliteCode, std::move(message)};
    }

    friend bool operator==(const Error&, const Error&) = default;
};

/// "cannotLoadPersistentStore", "corrupt", ...
VEXLOCONTAINER_EXPORT const char* toString(Error::Code code) noexcept;

} // namespace VexloContainer
