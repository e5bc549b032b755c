#pragma once
// Les prédicats sur une ligne du Markdown des notes : indentation, marqueurs
// de liste, titres, séparateurs, clôtures de code, balises en ligne, lignes brutes.

#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

inline constexpr std::array<QStringView, 16> BALISES_EN_LIGNE = {u"span", u"mark", u"u",   u"a",    u"strong", u"em",
                                                                 u"b",    u"i",    u"s",   u"del",  u"code",   u"sub",
                                                                 u"sup",  u"br",   u"kbd", u"small"};

struct Creux {
    qint64 largeur = 0;
    QStringView reste;
};
// L'indentation d'une ligne (1 par espace, 2 par tabulation) et le reste.
Creux creux(QStringView ligne);

// Le niveau d'un élément de liste, 0 à 3, d'après la pile des largeurs ouvertes.
qint64 niveauDansLaListe(QList<qint64>& retraits, qint64 largeur);
// Le reste commence un élément de liste (forme stricte).
bool estElementDeListe(QStringView reste);
// La ligne ouvre une liste (forme large, qui coupe un paragraphe).
bool ouvreUneListe(QStringView ligne);
// La position après une suite d'espaces ou de tabulations commençant en p.
std::optional<qsizetype> sauteBlancs(QStringView texte, qsizetype p);

std::optional<QStringView> apresPuce(QStringView reste);
struct Case {
    bool coche = false;
    QStringView texte;
};
std::optional<Case> apresCase(QStringView reste);
struct Numero {
    qint64 numero = 0;
    QStringView texte;
};
std::optional<Numero> apresNumero(QStringView reste);
// Le premier numéro d'un nouvel élément numéroté.
qint64 departDeSuite(const QList<BlocNote>& blocs, qint64 indent, qint64 lu, qint64 profondeur);

std::optional<int> niveauTitre(QStringView t);
bool estSeparateur(QStringView t);
// La suite d'accents graves ou de tildes qui ouvre une clôture.
std::optional<QString> estCloture(QStringView t);
bool estBaliseEnLigne(QStringView s);
bool estBrut(QStringView ligne);

QStringView sansBlancsDeFinJS(QStringView texte);
QStringView sansBlancsDeFinPourImage(QStringView texte);

// Le mot (en minuscules ASCII) se trouve en p, à la casse près de "A"-"Z".
bool motA(QStringView unites, qsizetype p, QStringView mot);
bool litteralA(QStringView unites, qsizetype p, QStringView litteral);
