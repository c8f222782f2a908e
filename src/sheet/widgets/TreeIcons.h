#pragma once

#include <QIcon>

// The small pictures of the catalogue and resource trees, drawn at whatever size the
// view asks for. Each icon carries its expanded look as its On state and its highlighted
// look as its Selected mode, which tree views pick by themselves.
namespace treeicons {

QIcon chapter();   // a closed book; open while expanded
QIcon summary();   // a sum sign
QIcon member();    // an H section
QIcon folder();    // a closed folder; open while expanded
QIcon item();      // a text leaf; highlighted when selected
// A deeper entry of the resource panel: the text leaf, an open folder while expanded.
QIcon deeperItem();
QIcon refresh();

} // namespace treeicons
