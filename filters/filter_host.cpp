/*
 * Passes the question on to the current host; having none counts as cancelled.
 */
#include "filters/filter_host.h"

#include "core/host.h"

bool askFilterText(const std::string& prompt, std::string& text) {
    Host* host = currentHost();
    return host && host->askText(prompt, text);
}
