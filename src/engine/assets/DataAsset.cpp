/*
 * Default behaviour for data assets: validation passes, and no fields are reflected.
 */
#include "engine/assets/DataAsset.h"

namespace engine {

DataAsset::~DataAsset() = default;

bool DataAsset::Validate(std::string&) { return true; }

void DataAsset::Reflect(Reflector<DataAsset>&) {}

SKYSTILT_REGISTER_TYPE(DataAsset)

}  // namespace engine
