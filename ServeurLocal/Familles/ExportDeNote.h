#pragma once
// Les exports d'une note (GET /api/assistant/notes/{id}/export) : le Markdown,
// une page HTML (que le programme met aussi en PDF) et un document Word, et sa
// page du mode lecture, tous faits du Markdown gardé de la note, son titre une
// seule fois. Tout le texte de la note y est échappé ; un lien n'y porte qu'une
// adresse web, un courriel, une adresse du programme ou une place du service.

#include "ServeurLocal/Familles/Famille.h"

#include <string>

namespace serveur {

// Le Markdown de la note : son texte tel quel quand il commence par un titre de
// premier niveau, sinon ce titre (celui de la note) puis son texte.
std::string markdownDExport(const Json& note);
// Une page HTML autonome : le Markdown mis en forme (titres, listes, tâches,
// citations, code, tableaux, paragraphes, gras, italique, liens), avec ses marges de page.
std::string htmlDExport(const Json& note);
// La page du mode lecture, dans ce thème ("clair" ou "sombre") : la même mise en
// forme, sans fond, sans script ni ressource d'ailleurs.
std::string pageDeLecture(const Json& note, const std::string& theme);
// Le texte sûr dans du HTML ou du XML : < > & " échappés, les caractères de
// contrôle (sauf la tabulation) retirés.
std::string echapperXml(const std::string& s);
// Un document Word (OOXML) : une archive zip écrite ici, sans compression ;
// les tableaux y sont des tableaux.
std::string docxDExport(const Json& note);

}  // namespace serveur
