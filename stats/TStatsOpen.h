#pragma once

#include <functional>

// Runs a search whose failure OpenSql reports itself (the statement and the database's message
// in one box): the closed-dataset error that follows it ends the command silently, so the
// operator sees one box, not two. Any other error goes on to the caller.
void OpenOrAbort(const std::function<void()>& open);
