#pragma once
// La bannière d'un écran : la communication servie à la place « bannière »
// quand elle nomme l'emplacement de l'hôte ("accueil", "discussion", "note") ;
// rien sinon, sans prendre de place. Elle signale son affichage, se ferme, et
// montre au plus un bouton. Sur une ligne quand tout y tient, en colonne sinon.

#include "Core/Modeles/VuesServies/VueCommunications.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class EtiquetteDAnnonce;
class FermerLAnnonce;
class PiluleDAnnonce;
class Session;

// Un texte à couleur fixe coupé après `lignesMax` lignes (points de suspension
// à la dernière), avec un interligne en points.
class TexteBorne final : public QWidget {
    Q_OBJECT
public:
    TexteBorne(QString texte, const QFont& police, QColor couleur, int lignesMax, double interligne = 0,
               QWidget* parent = nullptr);
    // La largeur du texte sans retour à la ligne.
    double largeurNaturelle() const;
    int hauteurPour(double largeur) const;
    // Les lignes montrées dans la largeur donnée (au plus `lignesMax`).
    int lignesPour(double largeur) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return hauteurPour(largeur); }
    QSize sizeHint() const override;
    const QString& texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Pose les lignes ; rend la hauteur, et dessine quand un peintre est donné.
    double poser(double largeur, QPainter* p, int* lignes = nullptr) const;

    QString texte_;
    QColor couleur_;
    int lignesMax_;
    double interligne_;
};

class BanniereDeCommunication final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeurMinDeLaLigne = 520;

    // `ouvrirLien` absent : l'ouvreur de liens du bureau.
    BanniereDeCommunication(QString emplacement, Session* session,
                            std::function<void(const QUrl&)> ouvrirLien = {}, QWidget* parent = nullptr);

    // La communication de la bannière si elle nomme cet emplacement.
    std::optional<CommunicationServie> banniere() const;
    const QString& emplacement() const { return emplacement_; }
    bool enColonne() const { return colonne_; }
    bool titreALaSuite() const { return titreALaSuite_; }

    EtiquetteDAnnonce* etiquette() const { return etiquette_; }
    TexteBorne* titre() const { return titre_; }
    TexteBorne* message() const { return message_; }
    PiluleDAnnonce* pilule() const { return pilule_; }
    FermerLAnnonce* fermer() const { return fermer_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // La bannière paraît ou disparaît (l'hôte refait sa mise en page).
    void presenceChangee(bool montree);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void suivre();
    void construire(const CommunicationServie& c);
    // Dispose les pièces dans la largeur donnée ; rend la hauteur.
    int disposer(int largeur, bool appliquer) const;

    QString emplacement_;
    QPointer<Session> session_;
    std::function<void(const QUrl&)> ouvrirLien_;
    std::optional<CommunicationServie> montree_;
    EtiquetteDAnnonce* etiquette_ = nullptr;
    TexteBorne* titre_ = nullptr;
    TexteBorne* message_ = nullptr;
    PiluleDAnnonce* pilule_ = nullptr;
    FermerLAnnonce* fermer_ = nullptr;
    mutable bool colonne_ = false;
    mutable bool titreALaSuite_ = true;
};
