#pragma once

#include <QByteArray>
#include <QString>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app {

// The demo's own champion catalogue: one champion, the demo's jungler, whose portrait is the procedural face
// the demo scene draws in its icon. Written into a cache root in the champion store's layout, so that a store
// without a network (empty base URL) lists the champion and serves its portrait offline:
//
//   <cacheRoot>/demo/champion_es_MX.json   {"data": {"<id>": {"id": "<id>", "name": "<name>"}}}
//   <cacheRoot>/demo/icons/<id>.png        120×120 portrait

// The catalogue's version directory.
QString demoVersion();
// "Demojungla".
QString demoChampionId();
// The champion's Spanish display name.
QString demoChampionName();
// The 120×120 portrait as PNG bytes.
QByteArray demoPortraitPng();
// Writes the list and the portrait; false when a directory or file could not be written.
bool writeDemoCatalogue(const QString& cacheRoot);

// Where the minimap sits in the demo scene's frame: normalised raw-frame coordinates, corners labelled as
// they lie (tl, tr, br, bl); where the round starts, or after the camera's bump (DemoScript::BUMP_MS).
pipeline::FrameQuad demoQuad(bool bumped = false);

}  // namespace tarvelin::app
