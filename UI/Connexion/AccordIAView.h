#pragma once
// La porte de l'accord aux fournisseurs d'IA : l'écran servi tel quel (titre,
// introduction, prestataires, notes, politique), le bouton « J'accepte » ou
// « Réessayer », la ligne d'échec et le lien de sortie. Et ses trois pièces :
// la liste des prestataires, l'étiquette d'un signal, le lien vers la politique.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "Core/Connexion/AccordIAModele.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BoutonPrincipal;
class EcranDEntree;
class LienDeSortie;
class MessageErreur;
class PolitiqueDeLiens;
class Session;

// Un signal en petite capsule cernée : pictogramme et texte dans la teinte.
class EtiquetteDeSignal final : public QWidget {
    Q_OBJECT
public:
    EtiquetteDeSignal(QString texte, std::optional<Picto> picto, Role teinte, QWidget* parent = nullptr);
    const QString& texte() const { return texte_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
    std::optional<Picto> picto_;
    Role teinte_;
};

// La rangée d'un prestataire : un seul élément accessible, nommé de tous ses textes.
class RangeeDePrestataire final : public QWidget {
    Q_OBJECT
public:
    explicit RangeeDePrestataire(QWidget* parent = nullptr);
};

// Les prestataires dans une carte, une rangée chacun ; rien sans prestataire.
class ListeDesPrestataires final : public QWidget {
    Q_OBJECT
public:
    explicit ListeDesPrestataires(QList<PrestataireIA> tiers, QWidget* parent = nullptr);
    // Les rangées, dans l'ordre servi (chacune un seul élément accessible).
    const QList<QWidget*>& rangees() const { return rangees_; }

private:
    QList<QWidget*> rangees_;
};

// « Lire la politique de confidentialité » ; `ouvrir` reçoit l'adresse.
class LienVersLaPolitique final : public QWidget {
    Q_OBJECT
public:
    LienVersLaPolitique(QUrl url, bool centre, std::function<void(const QUrl&)> ouvrir, QWidget* parent = nullptr);
    Lien* lien() const { return lien_; }

private:
    Lien* lien_;
};

class AccordIAView final : public QWidget {
    Q_OBJECT
public:
    // Les liens s'ouvrent par la politique des liens de l'application, sauf `ouvrir` donné.
    AccordIAView(Session& session, std::function<void(const QUrl&)> ouvrir = {}, QWidget* parent = nullptr);
    AccordIAModele& modele() const { return modele_; }
    EcranDEntree* ecran() const { return ecran_; }
    ListeDesPrestataires* prestataires() const { return prestataires_; }
    LienVersLaPolitique* politique() const { return politique_; }
    MessageErreur* message() const { return message_; }
    BoutonPrincipal* bouton() const { return bouton_; }
    LienDeSortie* sortie() const { return sortie_; }

private:
    void construire();
    void suivre();

    Session& session_;
    AccordIAModele& modele_;
    std::function<void(const QUrl&)> ouvrir_;
    PolitiqueDeLiens* liens_ = nullptr;
    VueAccordIA construite_;
    EcranDEntree* ecran_ = nullptr;
    ListeDesPrestataires* prestataires_ = nullptr;
    LienVersLaPolitique* politique_ = nullptr;
    MessageErreur* message_ = nullptr;
    BoutonPrincipal* bouton_ = nullptr;
    LienDeSortie* sortie_ = nullptr;
};
