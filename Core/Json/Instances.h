#pragma once
// Les pièces de nlohmann::ordered_json dont presque toutes les unités se
// servent (lecture d'un texte, écriture, comparaison, construction) : compilées
// une fois, dans Instances.cpp ; ailleurs, seulement déclarées. Le reste de la
// bibliothèque s'instancie comme d'habitude là où on s'en sert.
//
// Les noms sont ceux des versions 3.11 ; une autre version se passe de ces
// déclarations et compile tout sur place, comme avant.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#if NLOHMANN_JSON_VERSION_MAJOR == 3 && NLOHMANN_JSON_VERSION_MINOR == 11
#define QUOREL_JSON_INSTANCES 1

#ifndef QUOREL_JSON_INSTANCE
#define QUOREL_JSON_INSTANCE extern template
#endif

// Une instanciation explicite veut le nom du gabarit, pas son alias.
#define QUOREL_JSON_GABARIT basic_json<ordered_map>

NLOHMANN_JSON_NAMESPACE_BEGIN
namespace detail {
QUOREL_JSON_INSTANCE class serializer<ordered_json>;
QUOREL_JSON_INSTANCE class lexer<ordered_json, iterator_input_adapter<const char*>>;
QUOREL_JSON_INSTANCE class parser<ordered_json, iterator_input_adapter<const char*>>;
QUOREL_JSON_INSTANCE class lexer<ordered_json, iterator_input_adapter<std::string::const_iterator>>;
QUOREL_JSON_INSTANCE class parser<ordered_json, iterator_input_adapter<std::string::const_iterator>>;
QUOREL_JSON_INSTANCE class json_sax_dom_parser<ordered_json>;
QUOREL_JSON_INSTANCE class json_sax_dom_callback_parser<ordered_json>;
QUOREL_JSON_INSTANCE class iter_impl<const ordered_json>;
}  // namespace detail
QUOREL_JSON_INSTANCE struct ordered_map<std::string, ordered_json>;
QUOREL_JSON_INSTANCE std::string QUOREL_JSON_GABARIT::dump(int, char, bool, detail::error_handler_t) const;
QUOREL_JSON_INSTANCE bool QUOREL_JSON_GABARIT::operator==(const ordered_json&) const noexcept;
QUOREL_JSON_INSTANCE void QUOREL_JSON_GABARIT::json_value::destroy(detail::value_t);
QUOREL_JSON_INSTANCE QUOREL_JSON_GABARIT::basic_json(initializer_list_t, bool, value_t);
QUOREL_JSON_INSTANCE QUOREL_JSON_GABARIT::basic_json(const ordered_json&);
QUOREL_JSON_INSTANCE QUOREL_JSON_GABARIT::basic_json(value_t);
QUOREL_JSON_INSTANCE ordered_json::reference QUOREL_JSON_GABARIT::operator[](typename object_t::key_type);
QUOREL_JSON_INSTANCE const char* QUOREL_JSON_GABARIT::type_name() const noexcept;
NLOHMANN_JSON_NAMESPACE_END
#undef QUOREL_JSON_GABARIT

QUOREL_JSON_INSTANCE class std::vector<nlohmann::ordered_json>;

#endif
