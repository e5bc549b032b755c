/*
 * Provides two pieces for account sheets: a bulleted list of phrases and the input that proves the
 * user's intent. The list is a two-column grid filled once in the constructor. The factory picks a
 * field from the kind of proof, falls back to plain text, and reports typing through the callback
 * it is given.
 */
#include "UI/ProfilView/PhrasesEnPuces.h"

#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/PressePapiers.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

PhrasesEnPuces::PhrasesEnPuces(const QStringList& phrases, QWidget* parent) : QWidget(parent) {
    auto* grille = new QGridLayout(this);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(8);
    const QFont police = Typographie::texte(14, QFont::Normal);
    // Row i holds bullet i and phrase i, both aligned to the top so that the bullet stays level
    // with the first line of a wrapped phrase. An empty list gives an empty grid.
    for (int i = 0; i < phrases.size(); ++i) {
        auto* puce = new Texte(QStringLiteral("•"), police, &Palette::encreTertiaire, this);
        auto* phrase = new Texte(phrases[i], police, &Palette::encre, this);
        phrase->setWordWrap(true);
        phrase->definirInterligne(3);
        grille->addWidget(puce, i, 0, Qt::AlignTop);
        grille->addWidget(phrase, i, 1, Qt::AlignTop);
    }
    // The phrase column takes all the spare width, and the bullets keep their natural size.
    grille->setColumnStretch(1, 1);
}

QWidget* ChampDeLaPreuve::creer(const PreuveDeSuppression& preuve, const QString& consigne, const QString& mot,
                                std::function<void(const QString&)> saisie, QWidget* parent) {
    using Genre = PreuveDeSuppression::Genre;
    const std::optional<QString> aide = consigne.isEmpty() ? std::nullopt : std::optional(consigne);
    SaisieDeFeuille* champ = nullptr;
    QString libelle;
    // A word proof needs a word to retype. With an empty `mot` no field is built, and the code
    // falls through to the instruction alone.
    if (preuve.genre == Genre::motDePasse) {
        libelle = QStringLiteral("Mot de passe");
        champ = new SaisieDeFeuille(QString(), QString(), std::nullopt, std::nullopt, false, TypeDeClavier::defaut,
                                    Capitalisation::sentences, true, {});
    } else if (preuve.genre == Genre::mot && !mot.isEmpty()) {
        libelle = QStringLiteral("Confirmation");
        champ = new SaisieDeFeuille(mot, QString(), std::nullopt, std::nullopt, false, TypeDeClavier::defaut,
                                    Capitalisation::characters, false, {});
    }
    if (champ) {
        champ->setObjectName(QStringLiteral("preuve"));
        // `saisie` is moved into the connection and lives as long as the field. It must hold a
        // callable, since calling an empty std::function throws.
        QObject::connect(champ, &SaisieDeFeuille::texteChange, champ,
                         [saisie = std::move(saisie)](const QString& t) { saisie(t); });
        return new ChampFeuille(libelle, false, aide, std::nullopt, std::nullopt, std::nullopt, champ, parent);
    }
    // With neither a field nor an instruction there is nothing to show, so callers must test the
    // result for null before adding it to a layout.
    if (!aide)
        return nullptr;
    auto* t = new Texte(*aide, Typographie::texte(14, QFont::Normal), &Palette::encre, parent);
    t->setObjectName(QStringLiteral("consigne"));
    t->setWordWrap(true);
    t->definirInterligne(3);
    return t;
}
