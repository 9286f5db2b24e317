/*
 * Hands out one routing table, built on first call, for the run.
 */
#include "shell/ListCommands.h"

ListCommands& Routes() {
    static ListCommands table;
    return table;
}
