#include "platform/Language.h"

#include <cstdlib>
#include <string>

namespace platform {
namespace {

struct LocaleRow {
    const char* name;  // "ll" or "ll_CC"
    LangId id;
};

// Full names first so that a country-specific row wins over the language row.
constexpr LocaleRow kLocaleRows[] = {
    {"en_US", 1033},
    {"en_GB", 2057},
    {"en_AU", 3081},
    {"en_CA", 4105},
    {"en_NZ", 5129},
    {"en_IE", 6153},
    {"en", 1033},
    {"ko_KR", 1042},
    {"ko", 1042},
    {"de_DE", 1031},
    {"de_CH", 2055},
    {"de_AT", 3079},
    {"de", 1031},
    {"fr_FR", 1036},
    {"fr_BE", 2060},
    {"fr_CA", 3084},
    {"fr_CH", 4108},
    {"fr", 1036},
    {"es_ES", 3082},
    {"es_MX", 2058},
    {"es", 3082},
    {"it_IT", 1040},
    {"it", 1040},
    {"ja_JP", 1041},
    {"ja", 1041},
    {"zh_CN", 2052},
    {"zh_TW", 1028},
    {"zh_HK", 3076},
    {"zh_SG", 4100},
    {"zh", 2052},
    {"pt_BR", 1046},
    {"pt_PT", 2070},
    {"pt", 2070},
    {"nl_NL", 1043},
    {"nl_BE", 2067},
    {"nl", 1043},
    {"ru_RU", 1049},
    {"ru", 1049},
    {"uk_UA", 1058},
    {"uk", 1058},
    {"pl_PL", 1045},
    {"pl", 1045},
    {"cs_CZ", 1029},
    {"cs", 1029},
    {"hu_HU", 1038},
    {"hu", 1038},
    {"sk_SK", 1051},
    {"sk", 1051},
    {"sl_SI", 1060},
    {"sl", 1060},
    {"hr_HR", 1050},
    {"hr", 1050},
    {"ro_RO", 1048},
    {"ro", 1048},
    {"bg_BG", 1026},
    {"bg", 1026},
    // glibc's Serbian is in Cyrillic script; "@latin" names the Latin one.
    {"sr_RS@latin", 9242},
    {"sr_ME@latin", 11290},
    {"sr@latin", 9242},
    {"sr_RS", 10266},
    {"sr_ME", 12314},
    {"sr", 10266},
    {"el_GR", 1032},
    {"el", 1032},
    {"tr_TR", 1055},
    {"tr", 1055},
    {"he_IL", 1037},
    {"he", 1037},
    {"ar_SA", 1025},
    {"ar_EG", 3073},
    {"ar", 1025},
    {"th_TH", 1054},
    {"th", 1054},
    {"vi_VN", 1066},
    {"vi", 1066},
    {"lt_LT", 1063},
    {"lt", 1063},
    {"lv_LV", 1062},
    {"lv", 1062},
    {"et_EE", 1061},
    {"et", 1061},
    {"sv_SE", 1053},
    {"sv", 1053},
    {"da_DK", 1030},
    {"da", 1030},
    {"fi_FI", 1035},
    {"fi", 1035},
    {"nb_NO", 1044},
    {"nn_NO", 2068},
    {"no", 1044},
    {"be_BY", 1059},
    {"be", 1059},
    {"kk_KZ", 1087},
    {"kk", 1087},
    {"id_ID", 1057},
    {"id", 1057},
    {"sq_AL", 1052},
    {"sq_MK", 1052},
    {"sq", 1052},
    {"ur_PK", 1056},
    {"ur_IN", 2080},
    {"ur", 1056},
    {"fa_IR", 1065},
    {"fa", 1065},
    {"az_AZ", 1068},
    {"az", 1068},
    {"mk_MK", 1071},
    {"mk", 1071},
    {"ky_KG", 1088},
    {"ky", 1088},
    {"uz_UZ@cyrillic", 2115},
    {"uz@cyrillic", 2115},
    {"uz_UZ", 1091},
    {"uz", 1091},
    {"tt_RU", 1092},
    {"tt", 1092},
    {"mn_MN", 1104},
    {"mn", 1104},
};

}  // namespace

LangId LanguageIdFromLocaleName(std::string_view locale) {
    // Strip ".codeset" and keep "@modifier" apart: it names the script
    // ("sr_RS@latin", "uz_UZ@cyrillic").
    std::string_view modifier;
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    if (const auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
    if (locale.empty() || locale == "C" || locale == "POSIX") return LANG_ENGLISH_US;
    const std::string_view lang = locale.substr(0, locale.find('_'));
    // Any Korean locale is Korean, whatever its country.
    if (lang == "ko") return LANG_KOREAN;
    if (!modifier.empty()) {
        const std::string withScript = std::string(locale) + std::string(modifier);
        const std::string langWithScript = std::string(lang) + std::string(modifier);
        for (const auto& row : kLocaleRows)
            if (withScript == row.name) return row.id;
        for (const auto& row : kLocaleRows)
            if (langWithScript == row.name) return row.id;
    }
    for (const auto& row : kLocaleRows)
        if (locale == row.name) return row.id;
    for (const auto& row : kLocaleRows)
        if (lang == row.name) return row.id;
    return LANG_ENGLISH_US;
}

LangId UserLanguageId() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') return LanguageIdFromLocaleName(value);
    }
    return LANG_ENGLISH_US;
}

}  // namespace platform
