#pragma once
// Les pièces du haut d'une page de note, au plus simple : le bouton de
// l'icône et son choix, les bandeaux (communication, accès, projet, verrou),
// la mention des présences, la carte de la réunion rattachée, le bloc des
// propriétés et la bascule des onglets.

#include "Core/Apparence/ThemeServi.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"
#include "Core/PageNote/OngletsDeNote.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BanniereDeCommunication;
class IconeDeNoteVue;
class Session;
class QVBoxLayout;

namespace PiecesDeTete {
// Une ligne de texte aux couleurs du thème.
QLabel* etiquette(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent);
}  // namespace PiecesDeTete

// L'icône de la note : un bouton qui la montre, « Ajouter une icône » sans
// icône quand on peut écrire, rien sinon. Il ouvre le choix d'une icône ;
// « Supprimer » rend une icône absente.
class BoutonIconeNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList choix = {QStringLiteral("📝"), QStringLiteral("📅"), QStringLiteral("💡"),
                                             QStringLiteral("🌿"), QStringLiteral("🚀"), QStringLiteral("📌")};

    BoutonIconeNote(std::optional<QString> icone, bool peutEcrire, double taille,
                    std::function<void(std::optional<QString>)> changer, QWidget* parent = nullptr);
    QPushButton* bouton() const { return bouton_; }
    // Le choix ouvert par le bouton : les icônes proposées, puis « Supprimer ».
    void ouvrirLeChoix();

private:
    QPushButton* bouton_ = nullptr;
    IconeDeNoteVue* vue_ = nullptr;
    std::optional<QString> icone_;
    std::function<void(std::optional<QString>)> changer_;
};

// Un bandeau de texte sur une carte aux bords arrondis, avec un bouton quand il en a un.
class BandeauDeTete final : public QWidget {
    Q_OBJECT
public:
    BandeauDeTete(QString texte, std::optional<QString> bouton, std::function<void()> action, Role fond,
                  QWidget* parent = nullptr);
    QPushButton* bouton() const { return bouton_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Role fond_;
    QPushButton* bouton_ = nullptr;
};

namespace Bandeaux {
// La bannière des communications à la place "note" ; rien sans session.
BanniereDeCommunication* communication(Session* session, QWidget* parent);
BandeauDeTete* acces(const QString& texte, QWidget* parent);
BandeauDeTete* projet(const QString& nom, const QString& phrase, QWidget* parent);
// « Ouverte en modification sur … . Vous la lisez sans pouvoir l'écrire. », avec « Afficher » quand donné.
BandeauDeTete* verrou(const QString& titulaire, std::function<void()> afficher, QWidget* parent);
QString texteDuVerrou(const QString& titulaire);
}  // namespace Bandeaux

// La réunion rattachée : titre et moment ; dépliée, le lieu et les participants.
class CarteReunion final : public QWidget {
    Q_OBJECT
public:
    CarteReunion(const VueEvenementDeNote& evenement, bool repliee, std::function<void()> basculer,
                 QWidget* parent = nullptr);
    QPushButton* bascule() const { return bascule_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPushButton* bascule_ = nullptr;
};

// Les propriétés typées de la note, une ligne chacune.
class ProprietesReunion final : public QWidget {
    Q_OBJECT
public:
    ProprietesReunion(const VueProprietesDeNote& proprietes, bool peutEcrire, QWidget* parent = nullptr);
    static QString texteDesValeurs(const ProprieteDeNote& p);
};

// La bascule entre les onglets de la note.
class SegmenteOnglets final : public QWidget {
    Q_OBJECT
public:
    SegmenteOnglets(QList<OngletNote> onglets, OngletNote courant, bool point, double taille,
                    std::function<void(OngletNote)> choisir, QWidget* parent = nullptr);
    static QString libelle(OngletNote o, bool point);
};
