/*
 * Turns a note into an HTML page to export, an HTML page to read on screen, or a Word document.
 * The note's Markdown is first given a title if it lacks one, then cut into blocks by line, and
 * each block's text into runs of a single style. The HTML and Word renderers walk the same list of
 * blocks, so a change in parsing shows in all the outputs. Blocks and runs carry raw text, which
 * is escaped only when it is written into tags. The Word parts are then packed, uncompressed, into
 * a zip built in memory. The only lasting state is a checksum table, filled once and then
 * constant.
 */
#include "ServeurLocal/Familles/ExportDeNote.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace serveur {

namespace {

// Un morceau de texte d'une même mise en forme.
struct Morceau {
    // Raw text, not yet escaped: escaping it here as well would show entities such as &amp;amp; to
    // the reader.
    std::string texte;
    bool gras = false;
    bool italique = false;
    bool code = false;
    std::string lien;  // l'adresse d'un lien sûr, "" sinon
};

using Cellule = std::vector<Morceau>;

// Une ligne de la note devenue bloc.
struct Bloc {
    // The default, paragraphe, is also the fallback of blocsDe for a line that matches no other
    // form.
    enum Genre { paragraphe, titre, puce, numero, tache, citation, code, tableau } genre = paragraphe;
    int niveau = 0;       // un titre : 1 à 6
    std::string marque;  // un numéro : « 3. »
    bool coche = false;  // une tâche faite
    // Stays empty for code and tableau, which fill brut and lignes instead.
    std::vector<Morceau> morceaux;
    std::string brut;                          // un bloc de code : ses lignes telles quelles
    // Rows may differ in length; both renderers take the column count from row 0.
    std::vector<std::vector<Cellule>> lignes;  // un tableau : la ligne 0 est l'en-tête
};

// Une adresse qu'un lien peut porter : le web, un courriel, le programme, ou
// une place du service (un chemin, une ancre). Tout autre schéma reste du texte.
bool adresseSure(const std::string& adresse) {
    // These characters refuse the whole address rather than being encoded, so one inner space is
    // enough to leave a link as plain text.
    if (adresse.empty() || adresse.find_first_of(" \t\r\n\"'<>\\`") != std::string::npos)
        return false;
    // A path such as "/notes/3" passes, but "//hote/x" does not: a browser reads two leading
    // slashes as another host. It falls through to the schemes below, matches none and is refused.
    if (adresse[0] == '#' || (adresse[0] == '/' && adresse.rfind("//", 0) != 0))
        return true;
    // Only this copy is compared; the caller keeps the address as it was written.
    const std::string bas = minuscules(adresse);
    for (const char* schema : {"https://", "http://", "mailto:", "quorel:"})
        if (bas.rfind(schema, 0) == 0)
            return true;
    return false;
}

// Les marques en ligne : **gras**, *italique*, `code` (un _ reste un _ : les noms en ont). Une
// marque sans sa fermante reste du texte.
std::vector<Morceau> morceauxDe(const std::string& ligne) {
    // One pass from left to right: each branch that recognises a mark moves i past it, and
    // anything else reaches the last line of the loop, which copies one character. Either way i
    // advances, so the loop ends.
    std::vector<Morceau> r;
    Morceau courant;
    // Closes the run being built and empties its text, but leaves gras and italique as they are,
    // so the next run goes on in the same style. The empty check keeps two marks side by side from
    // producing a blank run.
    const auto pousser = [&] {
        if (!courant.texte.empty())
            r.push_back(courant);
        courant.texte.clear();
    };
    for (size_t i = 0; i < ligne.size();) {
        // [texte](adresse) et ![texte](adresse) : le texte, lié quand l'adresse est sûre.
        if (ligne[i] == '[' || (ligne[i] == '!' && i + 1 < ligne.size() && ligne[i + 1] == '[')) {
            const size_t ouvre = ligne[i] == '!' ? i + 1 : i;
            // Without "](", the search below starts at the end of the line, does not run, and
            // leaves fin at npos.
            const size_t ferme = ligne.find("](", ouvre);
            // L'adresse va jusqu'à la parenthèse qui ferme la sienne.
            size_t fin = std::string::npos;
            // Counts the parentheses opened inside the address. In "[a](/x(1))", k starts at 4,
            // the '(' at 6 raises ouvertes to 1, the ')' at 8 brings it back to 0, and the ')' at
            // 9 finds 0 and becomes fin: the address is "/x(1)".
            for (size_t k = ferme == std::string::npos ? ligne.size() : ferme + 2, ouvertes = 0; k < ligne.size();
                 ++k) {
                if (ligne[k] == '(') {
                    ++ouvertes;
                } else if (ligne[k] == ')' && ouvertes-- == 0) {
                    fin = k;
                    break;
                }
            }
            // The first ']' after the opening must be the one of "](". In "[a] b [c](/d)" the
            // first ']' is at 2 and "](" at 8, so the first '[' stays text and the link is found
            // once i reaches the second.
            if (fin != std::string::npos && ligne.find(']', ouvre) == ferme) {
                pousser();
                const std::string adresse = rogne(ligne.substr(ferme + 2, fin - ferme - 2));
                // The label is parsed for its own marks, then takes on the style around the link:
                // "**[a *b*](/x)**" gives "a " in bold and "b" in bold italic, both linked to
                // "/x". The label holds no ']', so this call cannot meet another link and goes no
                // deeper.
                for (Morceau m : morceauxDe(ligne.substr(ouvre + 1, ferme - ouvre - 1))) {
                    m.gras = m.gras || courant.gras;
                    m.italique = m.italique || courant.italique;
                    // An image, or a link whose address is refused, keeps its label as plain text;
                    // the address itself is dropped.
                    if (ligne[i] != '!' && adresseSure(adresse))
                        m.lien = adresse;
                    r.push_back(m);
                }
                i = fin + 1;
                continue;
            }
        }
        // Tested before the stars, and the content is copied as it stands, so `a*b*c` keeps its
        // stars. A backtick with no partner falls through and is copied as text.
        if (ligne[i] == '`') {
            const size_t fin = ligne.find('`', i + 1);
            if (fin != std::string::npos) {
                pousser();
                r.push_back(Morceau{ligne.substr(i + 1, fin - i - 1), courant.gras, courant.italique, true, {}});
                i = fin + 1;
                continue;
            }
        }
        // Must come before the single star, which would otherwise take half of "**". Opening bold
        // asks for another "**" further on; closing does not, since gras is already set. "***a***"
        // thus opens bold, then italic, and closes them in the same order.
        if (ligne.compare(i, 2, "**") == 0 && (courant.gras || ligne.find("**", i + 2) != std::string::npos)) {
            pousser();
            courant.gras = !courant.gras;
            i += 2;
            continue;
        }
        if (ligne[i] == '*' && (courant.italique || ligne.find('*', i + 1) != std::string::npos)) {
            pousser();
            courant.italique = !courant.italique;
            ++i;
            continue;
        }
        courant.texte += ligne[i++];
    }
    // The text after the last mark is still in courant at this point.
    pousser();
    return r;
}

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

// Les cellules d'une ligne de tableau : entre ses barres non échappées, rognées,
// "\\|" rendu à sa barre.
std::vector<Cellule> cellulesDe(const std::string& ligne) {
    // The outer bars only frame the row, so they go before the split; otherwise each would add an
    // empty cell. A final bar preceded by a backslash belongs to the last cell and stays. "|a||b|"
    // becomes "a||b", hence three cells, the middle one empty.
    std::string l = rogne(ligne);
    if (!l.empty() && l.front() == '|')
        l.erase(0, 1);
    if (!l.empty() && l.back() == '|' && (l.size() < 2 || l[l.size() - 2] != '\\'))
        l.pop_back();
    std::vector<Cellule> r;
    std::string cellule;
    // Runs one step past the end so that the last cell is closed like the others. Even an empty
    // row therefore gives one cell, and a table has at least one column.
    for (size_t i = 0; i <= l.size(); ++i) {
        if (i == l.size() || l[i] == '|') {
            // The inline marks are read after the split, so a bare bar between backticks still
            // separates two cells; it needs its backslash there too.
            r.push_back(morceauxDe(rogne(cellule)));
            cellule.clear();
        } else if (l[i] == '\\' && i + 1 < l.size() && l[i + 1] == '|') {
            cellule += '|';
            ++i;
        } else {
            cellule += l[i];
        }
    }
    return r;
}

// La ligne de tirets sous l'en-tête d'un tableau : « | --- | :-: | ».
bool ligneDeTirets(const std::string& ligne) {
    // Asks for at least one dash and one bar, so "---" alone does not qualify while "--- | ---"
    // does. The number of columns is not compared with the header's.
    const std::string l = rogne(ligne);
    if (l.find('-') == std::string::npos || l.find('|') == std::string::npos)
        return false;
    return l.find_first_not_of("|-: \t") == std::string::npos;
}

bool ligneDeTableau(const std::string& ligne) {
    // The opening bar is required: "a | b" is not a table row.
    return rogne(ligne).rfind('|', 0) == 0;
}

// Les blocs du Markdown, une ligne non vide après l'autre ; les lignes d'un
// même paragraphe se joignent d'une espace. Les commentaires d'attributs des
// blocs (« <!-- … --> » seuls sur leur ligne) ne se montrent pas.
std::vector<Bloc> blocsDe(const std::string& markdown) {
    std::vector<std::string> lignes;
    // With <=, the text after a final line break counts as a last, empty line, and an empty note
    // gives one empty line. When no break remains, fin is the size and debut goes one past it,
    // which ends the loop.
    for (size_t debut = 0; debut <= markdown.size();) {
        size_t fin = markdown.find('\n', debut);
        if (fin == std::string::npos)
            fin = markdown.size();
        std::string ligne = markdown.substr(debut, fin - debut);
        // Lines ending in "\r\n" lose their "\r" here, notably for code, whose lines are kept
        // untrimmed.
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        lignes.push_back(std::move(ligne));
        debut = fin + 1;
    }
    std::vector<Bloc> blocs;
    // True only while the last block is a paragraph that the next line may extend. The use of
    // blocs.back() below relies on it, so each branch that adds another kind of block must reset
    // it.
    bool dansUnParagraphe = false;
    for (size_t k = 0; k < lignes.size(); ++k) {
        const std::string nette = rogne(lignes[k]);
        // A blank line ends a paragraph but adds no block, so two list items with a blank line
        // between them remain neighbours in blocs.
        if (nette.empty()) {
            dansUnParagraphe = false;
            continue;
        }
        // The 7 is the length of "<!---->": below it, the opening and the closing would share
        // dashes, as in "<!-->". The paragraph flag is left alone, so text on both sides of such a
        // line still joins.
        if (nette.rfind("<!--", 0) == 0 && nette.size() >= 7 && nette.compare(nette.size() - 3, 3, "-->") == 0)
            continue;
        Bloc b;
        if (nette.rfind("```", 0) == 0 || nette.rfind("~~~", 0) == 0) {
            b.genre = Bloc::code;
            // Only the three characters of the fence are kept: what follows them, such as a
            // language name, is ignored, and "~~~" inside a "```" block is ordinary code.
            const std::string barriere = nette.substr(0, 3);
            // Advances k itself up to the closing fence, which the outer loop then steps over.
            // Without a closing fence the code runs to the end of the note. Lines are trimmed for
            // the test only, so indentation is kept.
            for (++k; k < lignes.size() && rogne(lignes[k]).rfind(barriere, 0) != 0; ++k)
                b.brut += (b.brut.empty() ? "" : "\n") + lignes[k];
            blocs.push_back(std::move(b));
            dansUnParagraphe = false;
            continue;
        }
        // A row opens a table only if a line of dashes comes right after it; otherwise it is
        // handled as text. Tested before paragraph continuation, so a table can follow a paragraph
        // without a blank line.
        if (ligneDeTableau(nette) && k + 1 < lignes.size() && ligneDeTirets(lignes[k + 1])) {
            b.genre = Bloc::tableau;
            b.lignes.push_back(cellulesDe(nette));
            for (k += 2; k < lignes.size() && ligneDeTableau(lignes[k]); ++k)
                b.lignes.push_back(cellulesDe(lignes[k]));
            --k;
            blocs.push_back(std::move(b));
            dansUnParagraphe = false;
            continue;
        }
        size_t dieses = 0;
        while (dieses < nette.size() && nette[dieses] == '#')
            ++dieses;
        size_t chiffres = 0;
        while (chiffres < nette.size() && chiffre(nette[chiffres]))
            ++chiffres;
        std::string reste;
        // The space is required and seven signs are too many: "#mot" and "####### mot" are not
        // headings. This also keeps niveau between 1 and 6 for the renderers.
        if (dieses >= 1 && dieses <= 6 && nette.size() > dieses && nette[dieses] == ' ') {
            b.genre = Bloc::titre;
            b.niveau = int(dieses);
            reste = nette.substr(dieses + 1);
        } else if ((nette.rfind("- [", 0) == 0 || nette.rfind("* [", 0) == 0) && nette.size() >= 6 &&
                   (nette[3] == ' ' || nette[3] == 'x' || nette[3] == 'X') && nette[4] == ']' && nette[5] == ' ') {
            // Tested before the plain bullet, since "- [x] lait" also begins with "- ". Here the
            // mark at index 3 is x, so coche is true, and the text starts at index 6: "lait".
            b.genre = Bloc::tache;
            b.coche = nette[3] != ' ';
            reste = nette.substr(6);
        } else if (nette.rfind("- ", 0) == 0 || nette.rfind("* ", 0) == 0) {
            b.genre = Bloc::puce;
            reste = nette.substr(2);
        } else if (chiffres > 0 && nette.size() > chiffres + 1 && nette[chiffres] == '.' && nette[chiffres + 1] == ' ') {
            b.genre = Bloc::numero;
            // For "12. pain", chiffres is 2: marque takes "12." and the text starts at index 4.
            // The Word output writes marque as typed; in HTML the numbering is left to the ol
            // element.
            b.marque = nette.substr(0, chiffres + 1);
            reste = nette.substr(chiffres + 2);
        } else if (nette.front() == '>') {
            // Each quoted line makes a block of its own; no space is needed after the sign.
            b.genre = Bloc::citation;
            reste = nette.substr(1);
        } else if (dansUnParagraphe) {
            // The added line is parsed by itself, its leading space standing for the line break. A
            // mark opened on one line therefore cannot be closed on the next.
            auto suite = morceauxDe(" " + nette);
            auto& dernier = blocs.back().morceaux;
            dernier.insert(dernier.end(), suite.begin(), suite.end());
            continue;
        } else {
            reste = nette;
        }
        // Read before b is moved away. Headings, list items and quotes leave it false, so a plain
        // line after them starts a new paragraph.
        dansUnParagraphe = b.genre == Bloc::paragraphe;
        b.morceaux = morceauxDe(rogne(reste));
        blocs.push_back(std::move(b));
    }
    return blocs;
}

std::string enHtml(const std::vector<Morceau>& morceaux) {
    std::string r;
    for (const Morceau& m : morceaux) {
        // Escaped before any tag is added, or the tags themselves would be escaped. Each run
        // closes all it opens, code innermost and link outermost, so runs can simply be put end to
        // end; a link made of two runs gives two a elements.
        std::string t = echapperXml(m.texte);
        if (m.code)
            t = "<code>" + t + "</code>";
        if (m.italique)
            t = "<em>" + t + "</em>";
        if (m.gras)
            t = "<strong>" + t + "</strong>";
        // The address was filtered by adresseSure when parsed, but may still hold an '&', which an
        // attribute needs escaped.
        if (!m.lien.empty())
            t = "<a href=\"" + echapperXml(m.lien) + "\">" + t + "</a>";
        r += t;
    }
    return r;
}

// Le corps HTML des blocs : titres, listes, tâches, citations, code, tableaux,
// paragraphes ; tout le texte échappé.
std::string corpsHtml(const std::vector<Bloc>& blocs) {
    std::string corps;
    const char* liste = nullptr;  // la liste ouverte : "ul" ou "ol"
    const auto fermer = [&] {
        if (liste)
            corps += std::string("</") + liste + ">";
        liste = nullptr;
    };
    for (const Bloc& b : blocs) {
        // Bullets and tasks share one ul, so they can alternate without closing the list.
        const char* voulue = b.genre == Bloc::numero                           ? "ol"
                             : b.genre == Bloc::puce || b.genre == Bloc::tache ? "ul"
                                                                               : nullptr;
        // Compares pointers, not letters: liste only receives nullptr or an earlier value of
        // voulue. Passing from bullets to numbers closes "ul" before opening "ol"; any block that
        // is not a list item just closes.
        if (voulue != liste) {
            fermer();
            if (voulue)
                corps += std::string("<") + voulue + ">";
            liste = voulue;
        }
        const std::string texte = enHtml(b.morceaux);
        switch (b.genre) {
            case Bloc::titre:
                corps += "<h" + std::to_string(b.niveau) + ">" + texte + "</h" + std::to_string(b.niveau) + ">";
                break;
            case Bloc::tache:
                corps += std::string("<li class=\"tache\"><input type=\"checkbox\" disabled") +
                         (b.coche ? " checked" : "") + "> " + texte + "</li>";
                break;
            case Bloc::puce:
            case Bloc::numero:
                corps += "<li>" + texte + "</li>";
                break;
            case Bloc::citation:
                corps += "<blockquote>" + texte + "</blockquote>";
                break;
            case Bloc::code: {
                // Les fins de ligne du code restent, chaque ligne échappée.
                corps += "<pre><code>";
                // Split by line because echapperXml drops line breaks. For "a\nb", the first turn
                // writes "a" and the second a break and "b"; fin is then npos, which ends the
                // loop. An empty block still makes one turn and writes nothing.
                for (size_t debut = 0, fin = 0; fin != std::string::npos; debut = fin + 1) {
                    fin = b.brut.find('\n', debut);
                    corps += (debut ? "\n" : "") + echapperXml(b.brut.substr(debut, fin - debut));
                }
                corps += "</code></pre>";
                break;
            }
            case Bloc::tableau: {
                // blocsDe adds the header before storing the block, so front() exists. The header
                // sets the width: a shorter row is filled with empty cells, and extra cells are
                // not shown.
                const size_t colonnes = b.lignes.front().size();
                corps += "<table>";
                for (size_t i = 0; i < b.lignes.size(); ++i) {
                    const char* cellule = i == 0 ? "th" : "td";
                    corps += i == 0 ? "<thead><tr>" : i == 1 ? "<tbody><tr>" : "<tr>";
                    for (size_t c = 0; c < colonnes; ++c)
                        corps += std::string("<") + cellule + ">" +
                                 (c < b.lignes[i].size() ? enHtml(b.lignes[i][c]) : std::string()) + "</" + cellule +
                                 ">";
                    corps += i == 0 ? "</tr></thead>" : "</tr>";
                }
                // tbody is opened by row 1, so it is closed only if there is a row besides the
                // header.
                corps += b.lignes.size() > 1 ? "</tbody></table>" : "</table>";
                break;
            }
            case Bloc::paragraphe:
                corps += "<p>" + texte + "</p>";
                break;
        }
    }
    // A note that ends with a list still has it open here.
    fermer();
    return corps;
}

// ---- L'archive zip, sans compression ----

uint32_t crc32(const std::string& octets) {
    // Built on the first call and then only read. Entry i is the effect of eight shift steps on
    // byte i, which lets the loop below handle a whole byte with one lookup.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char o : octets)
        c = table[(c ^ static_cast<unsigned char>(o)) & 0xFF] ^ (c >> 8);
    // The final inversion undoes the starting value for an empty string, whose checksum is
    // therefore 0.
    return c ^ 0xFFFFFFFFu;
}

// Writes the low byte first, as zip requires, whatever the byte order of the machine; bits above
// 16 are dropped. Through petit32, 0x04034b50 comes out as 50 4B 03 04.
void petit16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void petit32(std::string& s, uint32_t v) {
    petit16(s, v & 0xFFFF);
    petit16(s, v >> 16);
}

// One file of the archive: nom is its full path inside the zip, with '/' between folders.
struct Entree {
    std::string nom;
    std::string contenu;
};

// Fills two strings in step: archive takes each file's header and content, repertoire the matching
// directory entry, which is appended after the last file. Sizes and positions are held on 32 bits
// and the number of files on 16, so the archive must fit the classic zip limits.
std::string archiveZip(const std::vector<Entree>& entrees) {
    // A DOS date counts years from 1980 above bit 9, the month from bit 5 and the day below: 0 +
    // 32 + 1 = 33. Being fixed, it makes the same note give the same bytes.
    constexpr uint32_t heureDos = 0, dateDos = (0 << 9) | (1 << 5) | 1;  // le 1er janvier 1980
    std::string archive, repertoire;
    for (const Entree& e : entrees) {
        const uint32_t crc = crc32(e.contenu);
        const auto taille = static_cast<uint32_t>(e.contenu.size());
        // Taken before the header is written, because the directory entry must point at the start
        // of that header.
        const auto position = static_cast<uint32_t>(archive.size());
        // Writes both kinds of header, which share the middle fields; central adds those that only
        // the directory has. Readers find fields by their offset, so neither order nor width may
        // change.
        const auto enTete = [&](std::string& s, bool central) {
            petit32(s, central ? 0x02014b50 : 0x04034b50);
            if (central)
                petit16(s, 20);  // fait par
            petit16(s, 20);      // version nécessaire
            // With no flag set, names are not declared as UTF-8, so they should stay in ASCII, as
            // those given by docxDExport are.
            petit16(s, 0);       // drapeaux
            petit16(s, 0);       // sans compression
            petit16(s, heureDos);
            petit16(s, dateDos);
            petit32(s, crc);
            // Written twice, as compressed and real size: they are equal because the content is
            // stored as is.
            petit32(s, taille);
            petit32(s, taille);
            petit16(s, static_cast<uint32_t>(e.nom.size()));
            petit16(s, 0);  // pas de champ en plus
            if (central) {
                petit16(s, 0);  // commentaire
                petit16(s, 0);  // disque
                petit16(s, 0);  // attributs internes
                petit32(s, 0);  // attributs externes
                petit32(s, position);
            }
            s += e.nom;
        };
        enTete(archive, false);
        archive += e.contenu;
        enTete(repertoire, true);
    }
    // Must be measured before the directory is appended, since it becomes the directory's offset
    // in the closing record.
    const auto debutDuRepertoire = static_cast<uint32_t>(archive.size());
    archive += repertoire;
    petit32(archive, 0x06054b50);
    petit16(archive, 0);
    petit16(archive, 0);
    petit16(archive, static_cast<uint32_t>(entrees.size()));
    petit16(archive, static_cast<uint32_t>(entrees.size()));
    petit32(archive, static_cast<uint32_t>(repertoire.size()));
    petit32(archive, debutDuRepertoire);
    petit16(archive, 0);
    return archive;
}

// Declared ahead because paragrapheWord uses it; the default value belongs here and cannot be
// repeated at the definition.
std::string runsWord(const std::vector<Morceau>& morceaux, bool gras = false);

// Renders one block of any kind except tableau, which goes to tableauWord. Paragraph properties
// come first in w:p, before any run, as the format demands.
std::string paragrapheWord(const Bloc& b) {
    std::string p = "<w:p>";
    std::string prefixe;
    if (b.genre == Bloc::titre) {
        // styles.xml defines only Titre1 to Titre3, so a level 5 heading takes Titre3.
        p += "<w:pPr><w:pStyle w:val=\"Titre" + std::to_string(std::min(b.niveau, 3)) + "\"/></w:pPr>";
    } else if (b.genre == Bloc::citation) {
        p += "<w:pPr><w:ind w:left=\"720\"/></w:pPr>";
    } else if (b.genre == Bloc::code) {
        // Les lignes du code, à chasse fixe, séparées de retours à la ligne.
        p += "<w:r><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/></w:rPr>";
        size_t debut = 0;
        while (true) {
            const size_t fin = b.brut.find('\n', debut);
            // Each line gets its own w:t, since echapperXml would remove the breaks; w:br puts
            // them back.
            p += "<w:t xml:space=\"preserve\">" + echapperXml(b.brut.substr(debut, fin - debut)) + "</w:t>";
            if (fin == std::string::npos)
                break;
            p += "<w:br/>";
            debut = fin + 1;
        }
        return p + "</w:r></w:p>";
    } else if (b.genre != Bloc::paragraphe) {
        // The left edge is at 720 twentieths of a point and the first line is pulled back by 360,
        // so the marker hangs outside and wrapped lines align with the text. Markers are plain
        // text, so the archive needs no numbering part.
        p += "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>";
        prefixe = b.genre == Bloc::puce     ? "•\t"
                  : b.genre == Bloc::numero ? b.marque + "\t"
                  : b.coche                 ? "☑\t"
                                            : "☐\t";
    }
    if (!prefixe.empty())
        p += "<w:r><w:t xml:space=\"preserve\">" + echapperXml(prefixe) + "</w:t></w:r>";
    return p + runsWord(b.morceaux) + "</w:p>";
}

std::string runsWord(const std::vector<Morceau>& morceaux, bool gras) {
    std::string p;
    for (const Morceau& m : morceaux) {
        p += "<w:r>";
        // The properties follow the order of the Word schema: font, bold, italic. The gras
        // parameter adds bold whatever the run says, for header cells. The link address is not
        // written: only the label appears.
        if (m.gras || gras || m.italique || m.code) {
            p += "<w:rPr>";
            if (m.code)
                p += "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/>";
            if (m.gras || gras)
                p += "<w:b/>";
            if (m.italique)
                p += "<w:i/>";
            p += "</w:rPr>";
        }
        // Without xml:space, Word would drop the spaces at the edges of a run, and words would
        // stick together where the style changes.
        p += "<w:t xml:space=\"preserve\">" + echapperXml(m.texte) + "</w:t></w:r>";
    }
    return p;
}

// Un tableau Word : ses colonnes d'égale largeur sur la largeur du texte, des
// filets partout, l'en-tête en gras et répété en haut de chaque page.
std::string tableauWord(const Bloc& b) {
    // Gives 9070. The page width and margins are written again in docxDExport's w:sectPr, so the
    // two must change together.
    constexpr int largeurDuTexte = 11906 - 2 * 1418;  // A4 moins ses marges, en vingtièmes de point
    const size_t colonnes = b.lignes.front().size();
    // Integer division: four columns get 2267 each, leaving 2 units unused. The minimum of 1 rules
    // out a division by zero.
    const std::string largeur = std::to_string(largeurDuTexte / int(std::max<size_t>(colonnes, 1)));
    std::string t =
        "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(largeurDuTexte) + "\" w:type=\"dxa\"/><w:tblBorders>";
    for (const char* bord : {"top", "left", "bottom", "right", "insideH", "insideV"})
        t += std::string("<w:") + bord + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"A0A0A5\"/>";
    t += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
    for (size_t c = 0; c < colonnes; ++c)
        t += "<w:gridCol w:w=\"" + largeur + "\"/>";
    t += "</w:tblGrid>";
    for (size_t i = 0; i < b.lignes.size(); ++i) {
        t += i == 0 ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
        // Every cell holds a w:p, even one with no text, because Word rejects a cell without a
        // paragraph.
        for (size_t c = 0; c < colonnes; ++c)
            t += "<w:tc><w:tcPr><w:tcW w:w=\"" + largeur + "\" w:type=\"dxa\"/></w:tcPr><w:p>" +
                 (c < b.lignes[i].size() ? runsWord(b.lignes[i][c], i == 0) : std::string()) + "</w:p></w:tc>";
        t += "</w:tr>";
    }
    return t + "</w:tbl>";
}

}  // namespace

// Serves for text and for attributes in double quotes; the apostrophe is left as is, so attributes
// must not be delimited by it. Works byte by byte: the unsigned cast lets UTF-8 bytes above 0x7F
// through, where a signed char would look negative and accented letters would vanish. Line breaks
// are dropped, so callers that need them split first.
std::string echapperXml(const std::string& s) {
    std::string r;
    for (const char c : s) {
        switch (c) {
            case '<':
                r += "&lt;";
                break;
            case '>':
                r += "&gt;";
                break;
            case '&':
                r += "&amp;";
                break;
            case '"':
                r += "&quot;";
                break;
            default:
                // Les caractères de contrôle n'ont pas leur place dans du XML.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                    r += c;
        }
    }
    return r;
}

std::string markdownDExport(const Json& note) {
    const std::string texte = texteDe(note, "text");
    const size_t premiere = texte.find_first_not_of(" \t\r\n");
    // Le texte gardé commence d'ordinaire par le titre de la note : il n'est pas redit.
    if (premiere != std::string::npos && texte.compare(premiere, 2, "# ") == 0)
        return texte.substr(premiere);
    // Reached when the text is blank or starts otherwise, including with "## ", which does not
    // count as the note's title.
    const std::string titre = titreMontre(texteDe(note, "title"));
    // For a blank text premiere is npos, which substr would answer with an exception; the size
    // gives an empty remainder, and the export is the title alone.
    return "# " + titre + "\n\n" + texte.substr(premiere == std::string::npos ? texte.size() : premiere);
}

std::string htmlDExport(const Json& note) {
    // The title element comes from the note's "title", while the heading in the body may come from
    // the text, so the two can differ.
    const std::string corps = corpsHtml(blocsDe(markdownDExport(note)));
    return "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>" +
           echapperXml(titreMontre(texteDe(note, "title"))) +
           "</title><style>"
           "@page{size:A4;margin:2cm}"
           "body{margin:48px auto;max-width:680px;padding:0 32px;font:15px/1.55 sans-serif;color:#1d1d1f}"
           "h1{font-size:26px;margin:0 0 16px}h2{font-size:20px;margin:24px 0 8px}h3{font-size:17px;margin:20px 0 6px}"
           "p{margin:0 0 10px}ul,ol{margin:0 0 10px;padding-left:24px}li.tache{list-style:none;margin-left:-20px}"
           "code{font-family:monospace;background:#f2f2f2;padding:0 3px;border-radius:3px}"
           "pre{background:#f2f2f2;padding:8px 12px;border-radius:4px;white-space:pre-wrap}pre code{padding:0}"
           "blockquote{margin:0 0 10px;padding-left:12px;border-left:3px solid #d0d0d5;color:#55555a}"
           "table{border-collapse:collapse;margin:0 0 12px}th,td{border:1px solid #c8c8cc;padding:4px 8px;"
           "text-align:left;vertical-align:top}th{background:#f2f2f2}"
           // Le moteur du programme met en PDF sans marges de page : le corps porte les siennes.
           "@media print{body{margin:0;max-width:none;padding:2cm}}"
           "</style></head><body>" +
           corps + "</body></html>";
}

std::string pageDeLecture(const Json& note, const std::string& theme) {
    // Any value other than "sombre" gives the light theme, and theme itself is never copied into
    // the page.
    const bool sombre = theme == "sombre";
    const std::string encre = sombre ? "#ececec" : "#1d1d1f";
    const std::string attenuee = sombre ? "#a1a1a6" : "#6e6e73";
    const std::string filet = sombre ? "#48484d" : "#d2d2d7";
    // Translucent, because the body is transparent: the shade blends with whatever lies behind the
    // page.
    const std::string champ = sombre ? "rgba(255,255,255,0.07)" : "rgba(0,0,0,0.045)";
    return "<!DOCTYPE html><html lang=\"fr\" data-theme=\"" + std::string(sombre ? "sombre" : "clair") +
           "\"><head><meta charset=\"utf-8\">"
           // Ni script, ni image, ni ressource d'ailleurs : la page ne porte que son texte et son style.
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
           "<title>" +
           echapperXml(titreMontre(texteDe(note, "title"))) + "</title><style>" +
           "html{color-scheme:" + (sombre ? "dark" : "light") +
           "}body{margin:0 auto;max-width:720px;padding:32px 40px 64px;font:16px/1.6 sans-serif;color:" + encre +
           ";background:transparent;overflow-wrap:break-word}"
           "h1{font-size:30px;line-height:1.25;margin:0 0 20px}h2{font-size:22px;margin:28px 0 10px}"
           "h3{font-size:18px;margin:22px 0 8px}h4,h5,h6{font-size:16px;margin:18px 0 6px}"
           "p{margin:0 0 12px}ul,ol{margin:0 0 12px;padding-left:26px}li{margin:2px 0}"
           "li.tache{list-style:none;margin-left:-22px}li.tache input{margin:0 6px 0 0}"
           "a{color:" +
           (sombre ? "#8ab4ff" : "#1a4fb8") + "}code{font-family:monospace;font-size:14px;background:" + champ +
           ";padding:1px 4px;border-radius:4px}"
           "pre{background:" +
           champ + ";padding:10px 14px;border-radius:6px;white-space:pre-wrap}pre code{background:none;padding:0}" +
           "blockquote{margin:0 0 12px;padding-left:14px;border-left:3px solid " + filet + ";color:" + attenuee +
           "}table{border-collapse:collapse;margin:0 0 16px;max-width:100%}th,td{border:1px solid " + filet +
           ";padding:6px 10px;text-align:left;vertical-align:top}th{background:" + champ +
           ";font-weight:600}</style></head><body>" + corpsHtml(blocsDe(markdownDExport(note))) + "</body></html>";
}

std::string docxDExport(const Json& note) {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    // Kept in a variable because the last block is looked at again after the loop.
    const auto blocs = blocsDe(markdownDExport(note));
    for (const Bloc& b : blocs)
        document += b.genre == Bloc::tableau ? tableauWord(b) : paragrapheWord(b);
    // Le corps d'un document finit par un paragraphe, jamais par un tableau.
    if (!blocs.empty() && blocs.back().genre == Bloc::tableau)
        document += "<w:p/>";
    // A4, des marges de 2,5 cm.
    document +=
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1418\" w:right=\"1418\" "
        "w:bottom=\"1418\" w:left=\"1418\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr>"
        "</w:body></w:document>";
    std::string styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/><w:sz w:val=\"22\"/>"
        "<w:lang w:val=\"fr-FR\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"120\"/></w:pPr>"
        "</w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>";
    // In half-points, like the 22 above: 18, 14 and 12 points for the headings, 11 for the text.
    const std::array<int, 3> tailles{36, 28, 24};
    // The identifiers must match those written by paragrapheWord. The names "heading 1" to
    // "heading 3" are Word's built-in ones, and the outline level counts from 0, hence n - 1.
    for (int n = 1; n <= 3; ++n)
        styles += "<w:style w:type=\"paragraph\" w:styleId=\"Titre" + std::to_string(n) + "\"><w:name w:val=\"heading " +
                  std::to_string(n) +
                  "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/>"
                  "<w:spacing w:before=\"240\" w:after=\"120\"/><w:outlineLvl w:val=\"" +
                  std::to_string(n - 1) + "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"" +
                  std::to_string(tailles[size_t(n - 1)]) + "\"/></w:rPr></w:style>";
    styles += "</w:styles>";
    const std::string relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The parts refer to one another by name: _rels/.rels leads to word/document.xml, whose own
    // relations lead to styles.xml, relative to word/. Renaming a part means changing its relation
    // and its entry in [Content_Types].xml too, or Word will not open the file.
    return archiveZip({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             relations + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             relations + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"word/document.xml", document},
        {"word/styles.xml", styles},
    });
}

}  // namespace serveur
