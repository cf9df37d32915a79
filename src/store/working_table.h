// A working table (a TEMP table of the store's connection) for the life of
// one operation: created at construction, dropped however the operation
// ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace velmora::store {

class ScopedWorkingTable {
  public:
    ScopedWorkingTable(Store& store, std::string_view name, const std::vector<FieldDef>& fields)
        : store_(store), name_(name) {
        store_.createWorkingTable(name_, fields);
    }
    ~ScopedWorkingTable() {
        try {
            store_.dropWorkingTable(name_);
        } catch (...) {
            // The TEMP table goes with the connection in any case.
        }
    }
    ScopedWorkingTable(const ScopedWorkingTable&) = delete;
    ScopedWorkingTable& operator=(const ScopedWorkingTable&) = delete;

  private:
    Store& store_;
    std::string name_;
};

}  // namespace velmora::store
