#pragma once
// Les exports d'une note (GET /api/assistant/notes/{id}/export) : le Markdown,
// une page HTML (que le programme met aussi en PDF) et un document Word, tous
// trois faits du Markdown gardé de la note, son titre une seule fois.

#include "ServeurLocal/Familles/Famille.h"

#include <string>

namespace serveur {

// Le Markdown de la note : son texte tel quel quand il commence par un titre de
// premier niveau, sinon ce titre (celui de la note) puis son texte.
std::string markdownDExport(const Json& note);
// Une page HTML autonome : le Markdown mis en forme (titres, listes, tâches,
// paragraphes, gras, italique, code), avec ses marges de page.
std::string htmlDExport(const Json& note);
// Le texte sûr dans du HTML ou du XML : < > & " échappés, les caractères de
// contrôle (sauf la tabulation) retirés.
std::string echapperXml(const std::string& s);
// Un document Word (OOXML) : une archive zip écrite ici, sans compression.
std::string docxDExport(const Json& note);

}  // namespace serveur
