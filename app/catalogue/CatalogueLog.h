#pragma once

#include <QLoggingCategory>

namespace tarvelin::app {

// "tarvelin.catalogue": why a request or a cache write failed (the store itself reports only its status).
Q_DECLARE_LOGGING_CATEGORY(catalogueLog)

}  // namespace tarvelin::app
