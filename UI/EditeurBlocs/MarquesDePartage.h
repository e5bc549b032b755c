#pragma once
// Les marques des collaborateurs : la teinte d'une personne par son rang de
// couleur, sa pastille (photo, initiales sur sa teinte, ou le pictogramme des
// personnes), l'étiquette de qui tient un verrou, la pastille des fils d'un
// bloc et le compte des commentaires (que peint aussi la rangée d'une note).

#include "Core/Annulation.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "UI/ChampBloc/MiseEnFormeEnLigne.h"

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <optional>

class API;

namespace Marque::Partage {
struct Teinte {
    CouleurAdaptative fond;
    CouleurAdaptative encre;
    CouleurAdaptative filet;
};
// Aucune teinte hors des rangs 1 à 8.
std::optional<Teinte> teinte(qint64 rang);
}  // namespace Marque::Partage

class PastilleDeCollaborateur final : public QWidget {
    Q_OBJECT
public:
    PastilleDeCollaborateur(std::optional<PersonneDeNote> personne, QString nom, double diametre, double tailleDuTexte,
                            double anneau, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Le rond d'une marque de cette taille (l'anneau compris), d'un point plus
    // large que son dessin pour en garder les bords adoucis : seul il prend la
    // souris, ce qui est autour passe à ce qui est dessous.
    static QRegion zoneDuRond(const QSize& taille);

    // L'adresse de la photo lue, absente sans photo ou illisible.
    static std::optional<QString> adresseDeLaPhoto(const std::optional<PersonneDeNote>& personne);
    // Les initiales à dessiner (vides : le pictogramme des personnes).
    QString initiales() const;
    // La taille des initiales pour qu'elles tiennent dans le rond : jamais plus
    // que `tailleDuTexte`, jamais moins que 60 % d'elle (au-delà, elles sont coupées).
    double tailleDesInitiales() const;
    // La photo chargée (nulle tant qu'elle ne l'est pas).
    const QImage& photo() const { return photo_; }
    // Le client des photos (par défaut celui du programme).
    void utiliser(API* api) { api_ = api; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    friend QCoro::Task<> chargerLaPhoto(QPointer<PastilleDeCollaborateur>, QPointer<QObject>, API*, QString);
    std::optional<PersonneDeNote> personne_;
    double diametre_;
    double tailleDuTexte_;
    double anneau_;
    API* api_ = nullptr;
    QImage photo_;
    bool photoDemandee_ = false;
    Annulation::Remplacable chargement_{this};
};

// L'étiquette de qui tient un verrou : sa pastille (20 points) puis le
// libellé, dans une capsule ; elle ne prend ni clic ni survol, et se lit
// d'un seul nom, `accessibilite`.
class EtiquetteDeVerrou final : public QWidget {
    Q_OBJECT
public:
    EtiquetteDeVerrou(QString libelle, std::optional<PersonneDeNote> personne, QString accessibilite,
                      QWidget* parent = nullptr);
    const QString& libelle() const { return libelle_; }
    PastilleDeCollaborateur* pastille() const { return pastille_; }
    QSize sizeHint() const override;
    // Les retraits du contenu : 2 points devant une pastille, 7 sans ; 7 derrière, 2 dessus et dessous.
    QMargins retraits() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static QFont police();
    QString libelle_;
    PastilleDeCollaborateur* pastille_ = nullptr;
};

namespace PiecesDeCommentaires {
// « 3 fils de commentaires ouverts », « 1 fil de commentaires ouvert ».
QString libelleDesFils(qint64 compte);
// « 2 commentaires non lus », « 1 commentaire non lu ».
QString libelleDesNonLus(qint64 compte);
// Le pictogramme des discussions (11 points) puis le nombre (11 points, demi-gras), en `lien`.
QSizeF tailleDuCompte(qint64 compte);
void dessinerLeCompte(QPainter& p, QPointF origine, qint64 compte, const QWidget* vue);
}  // namespace PiecesDeCommentaires

// La capsule des fils d'un bloc, au lavis du lien (plus soutenu pour le bloc mis en avant).
class PastilleDeCommentaires final : public QWidget {
    Q_OBJECT
public:
    PastilleDeCommentaires(qint64 compte, bool surligne, QWidget* parent = nullptr);
    qint64 compte() const { return compte_; }
    bool surligne() const { return surligne_; }
    // L'opacité du lien sous le compte : 0,22 mis en avant, 0,12 sinon.
    double opaciteDuFond() const { return surligne_ ? 0.22 : 0.12; }
    QSize sizeHint() const override;

signals:
    void clique();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    qint64 compte_;
    bool surligne_;
};
