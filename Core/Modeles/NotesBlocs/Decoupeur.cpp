#include "Core/Modeles/NotesBlocs/Decoupeur.h"

#include "Core/Modeles/NotesAttributs/AttributsDeBloc.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Modeles/NotesBlocs/LignesMarkdown.h"
#include "Core/Modeles/NotesBlocs/TableauMarkdown.h"
#include "Core/Modeles/NotesConteneurs/Conteneurs.h"
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using Caracteres::sansEspaces;

namespace {

bool estVide(QStringView l) {
    return sansEspaces(l).isEmpty();
}

// Une image commence par "![", un fichier ou une sous-page par "[".
bool peutEtreUnLien(QStringView t) {
    return !t.isEmpty() && (t[0] == u'!' || t[0] == u'[');
}

// Image, fichier ou sous-page sur une ligne, attributs de fin retirés.
bool estLigneDeLien(QStringView t) {
    if (!peutEtreUnLien(t))
        return false;
    const QStringView texte = vueSansAttributsEnFin(t).texte;
    return lireImage(sansBlancsDeFinPourImage(texte)) || lireSousPage(sansBlancsDeFinJS(texte)) ||
           lireFichier(sansBlancsDeFinJS(texte));
}

// Le texte d'un bloc, son commentaire d'attributs final retiré.
TexteEtAttributs sansAttributsEnFin(QString texte) {
    VueEtAttributs v = vueSansAttributsEnFin(texte);
    // Le texte lu est un début du texte : il se coupe sur place.
    texte.truncate(v.texte.size());
    return {std::move(texte), std::move(v.attributs)};
}

class Decoupeur {
public:
    // `source` : les données du texte, partagées par les textes des blocs qui en
    // sont un morceau ; nulles, chaque texte est écrit dans le tampon.
    Decoupeur(QStringView markdown, const QArrayDataPointer<char16_t>& source) : texte(markdown), source(source) {
        // Les lignes sont des vues du texte, coupé à "\r\n", "\r" ou "\n", posées
        // en un seul passage, écrites en place (la place prévue d'après une ligne
        // moyenne de note, doublée au besoin).
        const QChar* const debut = markdown.data();
        const qsizetype taille = markdown.size();
        lignes.resize(taille / 24 + 16);
        QStringView* ecrite = lignes.data();
        qsizetype n = 0;
        // Les lignes non vides, comptées au passage (le premier caractère décide presque toujours).
        qsizetype pleines = 0;
        const auto poser = [&](qsizetype de, qsizetype a) {
            if (n == lignes.size()) {
                lignes.resize(2 * n);
                ecrite = lignes.data();
            }
            ecrite[n++] = QStringView(debut + de, debut + a);
            while (de < a && Caracteres::estEspaceOuTab(debut[de]))
                ++de;
            pleines += de < a;
        };
        qsizetype ligne = 0;
        for (qsizetype k = Caracteres::premiereDe(markdown, 0, u'\n', u'\r'); k < taille;
             k = Caracteres::premiereDe(markdown, k + 1, u'\n', u'\r')) {
            poser(ligne, k);
            if (markdown[k] == u'\r') {
                retours = true;
                if (k + 1 < taille && markdown[k + 1] == u'\n')
                    ++k;
            }
            ligne = k + 1;
        }
        poser(ligne, taille);
        lignes.resize(n);
        // Les textes gardés ne dépassent pas le texte lu, plus un zéro par ligne.
        capacite = taille + n + 1;
        tampon = QArrayDataPointer<char16_t>(QTypedArrayData<char16_t>::allocate(capacite));
        // Chaque bloc commence à une ligne non vide qui lui est propre : la liste,
        // réservée d'autant, ne grandit jamais en cours de route, et ne garde pas
        // la place des lignes vides.
        out.reserve(pleines);
        for (qsizetype k = lignes.size() - 1; k >= 1; --k)
            if (fermeUnConteneur(lignes, k)) {
                derniereFermeture = k;
                break;
            }
    }

    QList<BlocNote> decouper() {
        niveau(0, false);
        return std::move(out);
    }

private:
    QStringView texte;
    QList<QStringView> lignes;
    // Le texte a des fins de ligne "\r" : ses lignes ne se suivent pas par "\n" seul.
    bool retours = false;
    QList<BlocNote> out;
    qsizetype i = 0;
    QList<qint64> retraits;
    qsizetype derniereFermeture = -1;
    // L'issue connue d'un sondage à chaque profondeur, par ligne de départ
    // (kInconnue tant qu'elle n'est pas sondée) ; bâtie au premier usage.
    static constexpr qsizetype kInconnue = -2;
    std::array<std::vector<qsizetype>, 4> issues;
    // La fin du dépliable ouvert à chaque ligne ; lue au premier usage.
    std::vector<qsizetype> fins;
    std::vector<qsizetype> visites;
    // Les sondages en cours : un sondage ne cherche que la ligne où il finit, ses
    // blocs ne sont pas posés (ni leur texte bâti quand rien d'autre n'en dépend).
    int sondages = 0;
    // Les identifiants des blocs gardés : un doublon perd le sien dès sa pose.
    QSet<QString> identifiantsVus;
    BlocNote deCote;

    // Les textes des blocs gardés, bout à bout dans un seul tampon : chacun est
    // une chaîne sur sa part du tampon, suivie d'un zéro, qui tient une référence
    // au tampon ; comme toute chaîne partagée, elle se copie à sa première
    // modification. Une seule allocation pour tous les textes, au lieu d'une par
    // bloc ; le tampon vit tant qu'un texte en garde une part.
    QArrayDataPointer<char16_t> tampon;
    qsizetype capacite = 0;
    qsizetype pris = 0;
    // Un texte qui est un morceau du texte lu n'est pas recopié : sa chaîne tient
    // une référence aux données du texte lu, comme à celles du tampon.
    QArrayDataPointer<char16_t> source;

    // Le morceau v du texte lu, en chaîne sur ses données ; nulle sans elles.
    std::optional<QString> morceau(QStringView v) const {
        if (!source.isMutable() || v.isEmpty())
            return std::nullopt;
        QArrayDataPointer<char16_t> part(source);
        part.ptr = const_cast<char16_t*>(v.utf16());
        part.size = v.size();
        return QString(std::move(part));
    }
    // Les parts de chaque ligne de a à b (exclue) qui se suivent dans le texte
    // lu, séparées par un seul "\n" : le morceau qui les joint.
    template <typename Part>
    std::optional<QStringView> contigues(qsizetype a, qsizetype b, Part part) const {
        QStringView p = part(lignes[a]);
        const QChar* const debut = p.data();
        for (qsizetype k = a + 1; k < b; ++k) {
            const QStringView q = part(lignes[k]);
            const QChar* const fin = p.data() + p.size();
            if (p.data() == nullptr || q.data() != fin + 1 || *fin != u'\n')
                return std::nullopt;
            p = q;
        }
        if (debut == nullptr)
            return std::nullopt;
        return QStringView(debut, p.data() + p.size());
    }

    // La place de n unités (et de leur zéro) au bout du tampon ; nulle pendant
    // un sondage, pour un texte vide ou faute de place.
    QChar* place(qsizetype n) {
        if (sondages > 0 || n <= 0 || capacite - pris < n + 1)
            return nullptr;
        return reinterpret_cast<QChar*>(tampon.ptr + pris);
    }
    // Les n premières unités écrites à place(), en chaîne.
    QString prendre(qsizetype n) {
        char16_t* const debut = tampon.ptr + pris;
        debut[n] = u'\0';
        pris += n + 1;
        QArrayDataPointer<char16_t> part(tampon);
        part.ptr = debut;
        part.size = n;
        return QString(std::move(part));
    }
    QString garder(QStringView v) {
        if (auto m = morceau(v))
            return std::move(*m);
        QChar* const w = place(v.size());
        if (w == nullptr)
            return v.toString();
        std::copy(v.begin(), v.end(), w);
        return prendre(v.size());
    }

    // Les lignes de a à b (exclue) jointes par "\n".
    QString suite(qsizetype a, qsizetype b) {
        if (a >= b)
            return {};
        if (!retours)
            return garder(QStringView(lignes[a].data(), lignes[b - 1].data() + lignes[b - 1].size()));
        return joindre(a, b, [](QStringView l) { return l; });
    }

    // Le nombre d'unités des parts de chaque ligne de a à b (exclue), jointes par "\n".
    template <typename Part>
    qsizetype tailleJointe(qsizetype a, qsizetype b, Part part) const {
        qsizetype n = b - a - 1;
        for (qsizetype k = a; k < b; ++k)
            n += part(lignes[k]).size();
        return n;
    }
    template <typename Part>
    void ecrireJointes(qsizetype a, qsizetype b, Part part, QChar* w) const {
        for (qsizetype k = a; k < b; ++k) {
            if (k > a)
                *w++ = u'\n';
            const QStringView p = part(lignes[k]);
            std::copy(p.begin(), p.end(), w);
            w += p.size();
        }
    }

    // Une part de chaque ligne de a à b (exclue), jointes par "\n", en une seule écriture.
    template <typename Part>
    QString joindre(qsizetype a, qsizetype b, Part part) {
        if (a >= b)
            return {};
        if (const auto c = contigues(a, b, part))
            if (auto m = morceau(*c))
                return std::move(*m);
        const qsizetype n = tailleJointe(a, b, part);
        if (QChar* const w = place(n)) {
            ecrireJointes(a, b, part, w);
            return prendre(n);
        }
        QString r(n, Qt::Uninitialized);
        ecrireJointes(a, b, part, r.data());
        return r;
    }

    // Les mêmes parts jointes, leur commentaire d'attributs final retiré.
    template <typename Part>
    TexteEtAttributs joindreSansAttributs(qsizetype a, qsizetype b, Part part) {
        if (a < b && source.isMutable())
            if (const auto c = contigues(a, b, part)) {
                VueEtAttributs v = vueSansAttributsEnFin(*c);
                return {morceau(v.texte).value_or(QString()), std::move(v.attributs)};
            }
        const qsizetype n = a < b ? tailleJointe(a, b, part) : 0;
        QChar* const w = place(n);
        if (w == nullptr)
            return sansAttributsEnFin(joindre(a, b, part));
        ecrireJointes(a, b, part, w);
        VueEtAttributs v = vueSansAttributsEnFin(QStringView(w, n));
        // Le texte lu est un début du texte écrit : sa part du tampon s'arrête là.
        return {prendre(v.texte.size()), std::move(v.attributs)};
    }

    qsizetype issueConnue(qint64 d, qsizetype k) const {
        return issues[d].empty() ? kInconnue : issues[d][k];
    }
    void noterIssue(qint64 d, qsizetype k, qsizetype r) {
        if (issues[d].empty())
            issues[d].assign(lignes.size(), kInconnue);
        issues[d][k] = r;
    }

    // Le bloc suivant, bâti en place au bout de la liste (sa place est réservée) ;
    // pendant un sondage, un bloc de côté que rien ne garde.
    BlocNote& nouveauBloc() {
        if (sondages > 0) {
            deCote = BlocNote{};
            return deCote;
        }
        return out.emplaceBack();
    }

    // Le bloc de nouveauBloc(), rempli : sa profondeur, son identifiant départagé.
    void finirBloc(BlocNote& b, qint64 d) {
        if (sondages > 0)
            return;
        b.profondeur = d;
        if (!b.identifiant.isEmpty()) {
            const qsizetype avant = identifiantsVus.size();
            identifiantsVus.insert(b.identifiant);
            if (identifiantsVus.size() == avant)
                b.identifiant.clear();
        }
    }

    // Une ligne d'attributs après le bloc (une ligne vide au plus entre les deux).
    void attributsApres(BlocNote& b) {
        qsizetype j = i;
        if (j < lignes.size() && estVide(lignes[j]))
            ++j;
        if (j >= lignes.size())
            return;
        const auto a = ligneDAttributs(lignes[j]);
        if (!a)
            return;
        b.identifiant = a->id;
        if (b.nature == NatureBloc::tableau)
            b.sansEntete = a->entete == u"non"_qs;
        i = j + 1;
    }

    qsizetype sonder(qsizetype k, qint64 d) {
        if (const qsizetype connue = issueConnue(d, k); connue != kInconnue)
            return connue;
        const qsizetype reprise = i;
        i = k;
        retraits.clear();
        ++sondages;
        const qsizetype r = niveau(d, true);
        --sondages;
        noterIssue(d, k, r);
        i = reprise;
        retraits.clear();
        return r;
    }

    qsizetype niveau(qint64 d, bool sondage) {
        // Les lignes vues à ce niveau, au-dessus de celles des niveaux appelants.
        const std::size_t base = visites.size();
        qsizetype resultat = -1;
        const qsizetype n = lignes.size();
        while (i < n) {
            const QStringView L = lignes[i];
            const QStringView T = sansEspaces(L);
            if (T.isEmpty()) {
                ++i;
                continue;
            }
            if (d > 0) {
                if (sondage) {
                    if (const qsizetype connue = issueConnue(d, i); connue != kInconnue) {
                        resultat = connue;
                        break;
                    }
                }
                visites.push_back(i);
                if (fermeUnConteneur(lignes, i)) {
                    resultat = i;
                    break;
                }
            }
            // Une lettre ASCII en tête n'ouvre aucune autre forme : un paragraphe.
            if (Caracteres::estLettreASCII(T[0])) {
                retraits.clear();
                lireParagraphe(d);
                continue;
            }
            if (ligneDAttributs(T)) {
                ++i;
                continue;
            }
            if (const auto cloture = estCloture(T)) {
                lireCode(*cloture, T, d);
                continue;
            }
            if (d <= 2 && i + 1 < n && estVide(lignes[i + 1]) && i < derniereFermeture) {
                if (const auto o = lireOuvertureDeConteneur(L)) {
                    const qsizetype fermeture = sonder(i + 1, d + 1);
                    if (fermeture >= 0) {
                        ++i;
                        retraits.clear();
                        BlocNote& b = nouveauBloc();
                        b.nature = NatureBloc::depliable;
                        b.texte = o->titre;
                        b.couleur = o->couleur;
                        b.identifiant = o->identifiant;
                        finirBloc(b, d);
                        if (!sondage)
                            niveau(d + 1, false);
                        i = fermeture + 1;
                        retraits.clear();
                        continue;
                    }
                }
            }
            if (estDepliable(T)) {
                if (fins.empty())
                    fins = finsDesDepliablesParLigne(texte, lignes);
                if (const qsizetype j = fins[static_cast<std::size_t>(i)]; j >= i) {
                    BlocNote& b = nouveauBloc();
                    b.nature = NatureBloc::brut;
                    b.texte = suite(i, j + 1);
                    b.identifiant = identifiantDuDepliable(b.texte);
                    retraits.clear();
                    i = j + 1;
                    finirBloc(b, d);
                    continue;
                }
            }
            if (estBrut(L)) {
                lireBrut(d);
                continue;
            }
            if (peutEtreUnLien(T)) {
                VueEtAttributs ae = vueSansAttributsEnFin(T);
                // Une ligne qui n'est qu'un lien (image, sous-page, fichier) : un bloc à elle.
                const auto lien = [&](NatureBloc nature, QString&& texte, QString&& cible, QString&& legende) {
                    BlocNote& b = nouveauBloc();
                    b.nature = nature;
                    b.texte = std::move(texte);
                    b.cible = std::move(cible);
                    b.legende = std::move(legende);
                    b.identifiant = std::move(ae.attributs.id);
                    retraits.clear();
                    ++i;
                    finirBloc(b, d);
                };
                if (auto img = lireImage(sansBlancsDeFinPourImage(ae.texte))) {
                    lien(NatureBloc::image, std::move(img->alt), std::move(img->cible), std::move(img->legende));
                    continue;
                }
                const QStringView sansFin = sansBlancsDeFinJS(ae.texte);
                if (auto sp = lireSousPage(sansFin)) {
                    lien(NatureBloc::souspage, std::move(sp->titre), std::move(sp->cible), QString());
                    continue;
                }
                if (auto f = lireFichier(sansFin)) {
                    lien(NatureBloc::fichier, std::move(f->nom), std::move(f->cible), std::move(f->legende));
                    continue;
                }
            }
            if (estSeparateur(T)) {
                retraits.clear();
                BlocNote& b = nouveauBloc();
                b.nature = NatureBloc::separateur;
                ++i;
                attributsApres(b);
                finirBloc(b, d);
                continue;
            }
            if (const auto niveauT = niveauTitre(T)) {
                VueEtAttributs t = vueSansAttributsEnFin(Caracteres::sansBlancs(T.mid(*niveauT)));
                retraits.clear();
                BlocNote& b = nouveauBloc();
                b.nature = *niveauT == 1 ? NatureBloc::titre1 : *niveauT == 2 ? NatureBloc::titre2 : NatureBloc::titre3;
                b.texte = garder(t.texte);
                b.couleur = std::move(t.attributs.couleur);
                b.identifiant = std::move(t.attributs.id);
                ++i;
                finirBloc(b, d);
                continue;
            }
            if (lireElementDeListe(L, d))
                continue;
            if (T.startsWith(u'>')) {
                lireCitation(d);
                continue;
            }
            lireParagraphe(d);
        }
        for (std::size_t k = base; k < visites.size(); ++k)
            noterIssue(d, visites[k], resultat);
        visites.resize(base);
        return resultat;
    }

    void lireCode(const QString& cloture, QStringView T, qint64 d) {
        BlocNote& b = nouveauBloc();
        b.nature = NatureBloc::code;
        b.langue = sansEspaces(T.mid(cloture.size())).toString();
        const QChar c = cloture[0];
        ++i;
        const qsizetype premiere = i;
        qsizetype derniere = i;
        while (i < lignes.size()) {
            const QStringView t = sansEspaces(lignes[i]);
            qsizetype run = 0;
            while (run < t.size() && t[run] == c)
                ++run;
            if (run >= cloture.size() && run == t.size()) {
                ++i;
                break;
            }
            ++i;
            derniere = i;
        }
        b.texte = suite(premiere, derniere);
        retraits.clear();
        attributsApres(b);
        finirBloc(b, d);
    }

    void lireBrut(qint64 d) {
        const qsizetype premiere = i;
        // La ligne de tirets, lue une fois.
        std::optional<bool> tirets;
        const auto tableau = [&] {
            if (i - premiere < 2)
                return false;
            if (!tirets)
                tirets = estLigneDeTirets(lignes[premiere + 1]);
            return *tirets;
        };
        while (i < lignes.size()) {
            const QStringView l = lignes[i];
            if (estVide(l) || !estBrut(l))
                break;
            if (tableau() && ligneDAttributs(l))
                break;
            ++i;
        }
        retraits.clear();
        BlocNote& b = nouveauBloc();
        b.texte = suite(premiere, i);
        b.identifiant = identifiantDuDepliable(b.texte);
        if (tableau()) {
            b.nature = NatureBloc::tableau;
            attributsApres(b);
        } else {
            b.nature = NatureBloc::brut;
        }
        finirBloc(b, d);
    }

    bool lireElementDeListe(QStringView L, qint64 d) {
        const Creux c = creux(L);
        // Hors de la forme stricte, ni case, ni puce, ni numéro ne se lisent.
        if (!estElementDeListe(c.reste)) {
            retraits.clear();
            return false;
        }
        const qint64 niveauL = niveauDansLaListe(retraits, c.largeur);
        // Le bloc (et son identité tirée) seulement pour un élément de liste.
        NatureBloc nature;
        bool coche = false;
        qint64 depart = 0;
        QStringView texte;
        if (const auto k = apresCase(c.reste)) {
            nature = NatureBloc::aCocher;
            coche = k->coche;
            texte = k->texte;
        } else if (const auto p = apresPuce(c.reste)) {
            nature = NatureBloc::puce;
            texte = *p;
        } else if (const auto num = apresNumero(c.reste)) {
            nature = NatureBloc::numero;
            depart = departDeSuite(out, niveauL, num->numero, d);
            texte = num->texte;
        } else {
            return false;
        }
        BlocNote& b = nouveauBloc();
        b.nature = nature;
        b.coche = coche;
        b.depart = depart;
        VueEtAttributs t = vueSansAttributsEnFin(texte);
        b.texte = garder(t.texte);
        b.indent = niveauL;
        b.couleur = std::move(t.attributs.couleur);
        b.identifiant = std::move(t.attributs.id);
        ++i;
        finirBloc(b, d);
        return true;
    }

    void lireCitation(qint64 d) {
        const qsizetype debut = i;
        while (i < lignes.size() && sansEspaces(lignes[i]).startsWith(u'>'))
            ++i;
        retraits.clear();
        if (sondages > 0)
            return;
        // La ligne sans son chevron ni le blanc qui le suit.
        const auto dedans = [](QStringView l) {
            QStringView t = sansEspaces(l).mid(1);
            if (!t.isEmpty() && Caracteres::estEspaceOuTab(t[0]))
                t = t.mid(1);
            return t;
        };
        TexteEtAttributs t = joindreSansAttributs(debut, i, dedans);
        BlocNote& b = nouveauBloc();
        b.nature = NatureBloc::citation;
        b.texte = std::move(t.texte);
        b.couleur = std::move(t.attributs.couleur);
        b.identifiant = std::move(t.attributs.id);
        const qsizetype saut = b.texte.indexOf(u'\n');
        const QStringView premiere = saut < 0 ? QStringView(b.texte) : QStringView(b.texte).left(saut);
        if (const auto type = typeDEncadre(premiere)) {
            b.nature = NatureBloc::encadre;
            b.variante = *type;
            b.texte = saut < 0 ? QString() : b.texte.mid(saut + 1);
        }
        finirBloc(b, d);
    }

    void lireParagraphe(qint64 d) {
        // La première ligne est prise quoi qu'elle soit. Le niveau y a déjà écarté
        // les autres formes : seul un numéro trop long pour une liste la laisse seule.
        const qsizetype premiere = i;
        const bool seule = !Caracteres::estLettreASCII(sansEspaces(lignes[i])[0]) && ouvreUneListe(lignes[i]);
        ++i;
        while (!seule && i < lignes.size()) {
            const QStringView l = lignes[i];
            const QStringView t = sansEspaces(l);
            if (t.isEmpty())
                break;
            if (!Caracteres::estLettreASCII(t[0]) &&
                (estBrut(l) || estSeparateur(t) || estCloture(t) || t.startsWith(u'>') || niveauTitre(t) ||
                 ouvreUneListe(l) || estLigneDeLien(t)))
                break;
            ++i;
        }
        retraits.clear();
        if (sondages > 0)
            return;
        TexteEtAttributs t = joindreSansAttributs(premiere, i, sansEspaces);
        BlocNote& b = nouveauBloc();
        b.texte = std::move(t.texte);
        b.couleur = std::move(t.attributs.couleur);
        b.identifiant = std::move(t.attributs.id);
        finirBloc(b, d);
    }
};

}  // namespace

QList<BlocNote> parserBlocs(QStringView markdown) {
    return Decoupeur(markdown, {}).decouper();
}

QList<BlocNote> parserBlocs(const QString& markdown) {
    return Decoupeur(markdown, markdown.data_ptr()).decouper();
}

namespace {

QString normaliserMarkdown(QStringView texte) {
    static const QRegularExpression finsDeLigne(u"\r\n?"_qs);
    static const QRegularExpression blancsDeFin(u"[ \t]+$"_qs, QRegularExpression::MultilineOption);
    static const QRegularExpression lignesVides(u"\n{3,}"_qs);
    QString t = texte.toString();
    t.replace(finsDeLigne, u"\n"_qs);
    t.replace(blancsDeFin, QString());
    t.replace(lignesVides, u"\n\n"_qs);
    return Caracteres::sansBlancsNiFinsDeLigne(t).toString();
}

}  // namespace

bool memeMarkdown(QStringView a, QStringView b) {
    // Égalité de texte : équivalence canonique.
    return normaliserMarkdown(a).normalized(QString::NormalizationForm_C) ==
           normaliserMarkdown(b).normalized(QString::NormalizationForm_C);
}
