#pragma once

#include <QString>

// One node of the classification catalogue. Code is the parent's Code followed by the node's own
// SlfId and a full stop ("1.", "1.5."), so a subtree is every node whose Code starts with its root's.
// Children point to their parent by PrtId = the parent's SlfId (0 at the top level). Path carries
// the node's name as the set reads it; in the node dialog it holds the parent's display text.
struct RCatalog {
    int Id = 0;
    QString Code;
    QString Mark;
    QString Name;
    QString Note;
    int SlfId = 0;
    int PrtId = 0;
    QString Path;
};
