#pragma once
// La rangée d'outils du composeur : à gauche le « + » et la pastille du
// modèle (avec la jauge de contexte) ; à droite la dictée, l'arrêt pendant
// une réponse et l'envoi. Elle ne tient rien : son hôte lui donne son état
// et reçoit ses gestes.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <optional>

class QHBoxLayout;
class QVariantAnimation;
class Texte;
class PictoVue;

struct EtatDeLaBarre {
    QString nomDuModele;
    std::optional<QString> libelleDuNiveau;  // posé quand la session offre des niveaux
    bool menuOuvert = false;
    bool enCours = false;  // une réponse court
    bool envoi = false;    // une question part
    bool aEnvoyer = false;
    bool peutEnvoyer = false;
    bool rouet = false;  // l'hôte veut le rouet pendant l'envoi
    bool operator==(const EtatDeLaBarre&) const = default;
};

// Un bouton rond de 38 aux couleurs de rôles (suivies à chaque dessin), avec son rouet.
class BoutonRondDuComposeur final : public BoutonBase {
    Q_OBJECT
public:
    BoutonRondDuComposeur(Picto picto, const QString& libelle, QWidget* parent = nullptr);
    // Plein (fond `action`) ou carte (fond `champ`), et l'encre du pictogramme.
    void definirAllure(bool pleine, Role encre);
    void definirRouet(bool rouet);
    // Sans disque : le pictogramme seul.
    void definirNu(bool nu);
    bool nu() const { return nu_; }
    bool pleine() const { return pleine_; }
    Role encre() const { return encre_; }
    bool rouet() const { return rouet_; }
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    bool pleine_ = false;
    Role encre_ = &Palette::encre;
    bool rouet_ = false;
    bool nu_ = false;
};

// Le « + » : un disque de 38 dans un cadre de 44 qui prend tout clic ; son
// passage au « ✕ » du menu ouvert dure 0,18 s (rien sous mouvement réduit).
class BoutonPlusDuComposeur final : public BoutonBase {
    Q_OBJECT
public:
    static constexpr int dureeDeBascule = 180;
    explicit BoutonPlusDuComposeur(QWidget* parent = nullptr);
    void definirOuvert(bool ouvert);
    bool ouvert() const { return ouvert_; }
    // 0 fermé, 1 ouvert ; entre les deux pendant la bascule.
    double progression() const { return progression_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVariantAnimation* bascule_;
    bool ouvert_ = false;
    double progression_ = 0;
};

class BarreDOutils final : public QWidget {
    Q_OBJECT
public:
    explicit BarreDOutils(QWidget* parent = nullptr);

    void definirEtat(const EtatDeLaBarre& etat);
    const EtatDeLaBarre& etat() const { return etat_; }
    // La jauge de contexte et le bouton de dictée, posés par l'hôte quand il les a.
    void definirJauge(QWidget* jauge);
    void definirDictee(QWidget* dictee);

    // Un candidat : la pastille (et la jauge) ou non, son niveau ou non.
    void poser(bool avecMode, bool avecModele);
    double largeurPour(bool avecMode, bool avecModele) const;

    BoutonPlusDuComposeur* boutonPlus() const { return plus_; }
    QAbstractButton* pilule() const { return pilule_; }
    BoutonRondDuComposeur* boutonArreter() const { return arreter_; }
    BoutonRondDuComposeur* boutonEnvoyer() const { return envoyer_; }
    bool niveauMontre() const;

signals:
    void basculerMenu();
    void ouvrirModele();
    void envoyer();
    void arreter();

private:
    void appliquer();
    EtatDeLaBarre etat_;
    QHBoxLayout* rangee_;
    QHBoxLayout* droite_;
    BoutonPlusDuComposeur* plus_;
    QAbstractButton* pilule_;
    QWidget* jauge_ = nullptr;
    QWidget* dictee_ = nullptr;
    BoutonRondDuComposeur* arreter_;
    BoutonRondDuComposeur* envoyer_;
    bool avecMode_ = true;
    bool avecModele_ = true;
};
