/*
 * Holds one text key with its translations as plain strings and registers each of them with the
 * reflector under its member name. A string that receives no value stays empty.
 */
#pragma once
// One keyed text of the SDK's localization table, with its translations (element of "localization").
#include <string>

#include "engine/core/Reflect.h"

class LocalizationData {
public:
    /// The text key.
    std::string code;
    std::string ar, de, en, fr, hi, it, jp, ko, pt, ru, sp, tr, zh;

    // A language added to the strings above also needs its own line here, or the reflector does
    // not know of it.
    static void Reflect(engine::Reflector<LocalizationData>& r) {
        r.Field("code", &LocalizationData::code);
        r.Field("ar", &LocalizationData::ar);
        r.Field("de", &LocalizationData::de);
        r.Field("en", &LocalizationData::en);
        r.Field("fr", &LocalizationData::fr);
        r.Field("hi", &LocalizationData::hi);
        r.Field("it", &LocalizationData::it);
        r.Field("jp", &LocalizationData::jp);
        r.Field("ko", &LocalizationData::ko);
        r.Field("pt", &LocalizationData::pt);
        r.Field("ru", &LocalizationData::ru);
        r.Field("sp", &LocalizationData::sp);
        r.Field("tr", &LocalizationData::tr);
        r.Field("zh", &LocalizationData::zh);
    }
};
