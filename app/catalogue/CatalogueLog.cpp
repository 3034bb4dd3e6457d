/*
 * Defines the logging category for the catalogue's failure messages.
 */
#include "catalogue/CatalogueLog.h"

namespace tarvelin::app {

Q_LOGGING_CATEGORY(catalogueLog, "tarvelin.catalogue")

}  // namespace tarvelin::app
