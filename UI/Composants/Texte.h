#pragma once
// Un texte simple (jamais interprété comme du HTML) dont la couleur est un
// rôle de la palette, résolu à chaque dessin : il suit le thème et l'aspect.
// Avec un interligne, il pose lui-même ses lignes (QLabel n'en a pas).

#include "Core/Apparence/Apparence.h"
#include "UI/Typographie.h"

#include <QtCore/QList>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTextLayout;

class Texte final : public QLabel {
    Q_OBJECT
public:
    Texte(const QString& texte, const QFont& police, Role role, QWidget* parent = nullptr);
    // Une couleur composée (mélange de rôles), elle aussi résolue à chaque dessin.
    Texte(const QString& texte, const QFont& police, CouleurDynamique couleur, QWidget* parent = nullptr);
    // Un texte posé dans un bouton fait d'enfants : il laisse passer la souris.
    static Texte* inerte(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent,
                         Typographie::Dessin dessin = Typographie::Dessin::defaut);
    void definirRole(Role role);
    void definirOpacite(double opacite);
    QColor couleur() const;
    // Points ajoutés entre deux lignes ; 0 rend la main au dessin de QLabel.
    void definirInterligne(qreal points);
    qreal interligne() const { return interligne_; }
    // Des plages du texte (début, fin exclue, en UTF-16) posées sur un fond de
    // ce rôle à cette opacité ; le texte passe alors par son propre dessin.
    void definirMarques(QList<std::pair<qsizetype, qsizetype>> plages, Role fond, double opacite);
    const QList<std::pair<qsizetype, qsizetype>>& marques() const { return marques_; }
    // Des plages (début, fin exclue, en UTF-16) en gras (ou à ce poids) et dans ce rôle.
    void definirForts(QList<std::pair<qsizetype, qsizetype>> plages, Role role, QFont::Weight poids = QFont::Bold);
    const QList<std::pair<qsizetype, qsizetype>>& forts() const { return forts_; }
    // Au plus ce nombre de lignes, la dernière coupée de points de suspension ; 0 : sans limite.
    void definirLignesMax(int lignes);
    int lignesMax() const { return lignesMax_; }
    // Les lignes posées à cette largeur (après la limite).
    int lignesPosees(int largeur) const;
    // Vrai quand, à cette largeur, la limite des lignes coupe le texte ; un
    // texte coupé montre alors son texte entier en infobulle.
    bool coupeA(int largeur) const;

    // Le texte choisi, quand il se laisse choisir (`setTextInteractionFlags`) ;
    // son propre dessin (forts, marques, interligne) peint lui aussi le choix.
    QString texteChoisi() const;
    // Le choix en positions (début, fin exclue, en UTF-16), vide sans choix.
    std::pair<qsizetype, qsizetype> choix() const;

    // Peint depuis une image retenue tant que rien de ce qu'il montre ne
    // change : un texte que sa page déplace souvent ne se recompose pas.
    void retenirLeDessin(bool retenir);

    bool hasHeightForWidth() const override;
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Pose les lignes dans la largeur donnée ; rend la hauteur, et dessine si un peintre est donné.
    // `largeurNaturelle` reçoit la plus large des lignes posées.
    // `garde` reçoit la disposition du (seul) paragraphe.
    // `visiter` reçoit chaque paragraphe posé et sa position dans le texte.
    qreal poser(qreal largeur, QPainter* peintre, int* lignes = nullptr, bool* coupe = nullptr,
                qreal* largeurNaturelle = nullptr, std::shared_ptr<QTextLayout>* garde = nullptr,
                const std::function<void(const QTextLayout&, qsizetype)>* visiter = nullptr) const;
    // Choisi à la souris par son propre dessin (QLabel ne peint pas ce choix-là).
    bool choixPropre() const;
    // La position du texte sous ce point de son propre dessin.
    qsizetype positionSous(QPointF point) const;
    // Ancre et curseur du choix de son propre dessin.
    std::optional<std::pair<qsizetype, qsizetype>> choix_;
    // La ligne seule déjà mise en forme pour la mesure, quand elle se peint telle
    // quelle à cette largeur (entière, à gauche, sans marques ni forts) ; sinon nul.
    const QTextLayout* ligneAPeindre(int largeur) const;
    // Une ligne seule dont la disposition ignore la largeur : sa largeur se lit
    // de la ligne déjà mise en forme, sans la mesure de QLabel.
    bool largeurIgnoree() const;
    // L'infobulle du texte entier quand il est coupé, sur lui ou, posé dans un
    // bouton fait d'enfants, sur le premier parent qui prend la souris ; une
    // infobulle posée par d'autres reste.
    void suivreLaCoupe();
    // La couleur dans les rôles de premier plan de sa palette, quand elle en diffère.
    void poserLaCouleur(const QColor& c);
    QString infobulleDeCoupe_;

    CouleurDynamique couleur_;
    double opacite_ = 1;
    qreal interligne_ = 0;
    QList<std::pair<qsizetype, qsizetype>> marques_;
    std::optional<Role> fondDesMarques_;
    double opaciteDesMarques_ = 1;
    QList<std::pair<qsizetype, qsizetype>> forts_;
    std::optional<Role> roleDesForts_;
    QFont::Weight poidsDesForts_ = QFont::Bold;
    int lignesMax_ = 0;
    bool dessinPropre() const {
        return interligne_ > 0 || !marques_.isEmpty() || !forts_.isEmpty() || lignesMax_ > 0;
    }
    // La hauteur, les lignes posées et la coupe à une largeur, retenues ensemble.
    struct Mesure {
        int hauteur = 0;
        int lignes = 0;
        bool coupe = false;
    };
    const Mesure& mesurer(int largeur) const;
    Mesure calculer(int largeur) const;

    // Les dernières hauteurs calculées, une par largeur, et ce dont elles
    // dépendent : une mise en page redemande les mêmes quelques largeurs bien
    // des fois, sans que rien n'ait changé.
    struct DependancesDeHauteur {
        QString texte;
        QFont police;
        QMargins marges;
        int retrait = 0;
        int marge = 0;
        int alignement = 0;
        bool retour = false;
        quint64 revision = 0;
        bool operator==(const DependancesDeHauteur&) const = default;
    };
    static constexpr int largeursRetenues = 4;
    struct HauteurRetenue {
        int largeur = -1;
        Mesure mesure;
    };
    mutable DependancesDeHauteur dependances_;
    mutable std::array<HauteurRetenue, largeursRetenues> retenues_;
    mutable int prochaineRetenue_ = 0;
    // Sur une seule ligne sans retour, la pose ne dépend pas de la largeur : elle
    // est faite une fois, la coupe se lit ensuite de la largeur naturelle.
    struct LigneSeule {
        int hauteur = 0;
        int lignes = 0;
        qreal largeurNaturelle = 0;
        // Sa mise en forme, peinte ensuite sans la refaire.
        std::shared_ptr<QTextLayout> disposition;
    };
    mutable std::optional<LigneSeule> ligneSeule_;
    // Change avec l'interligne, les marques et les forts.
    quint64 revision_ = 0;

    // Dessine le texte comme sa peinture directe le fait, dans ce peintre.
    void dessiner(QPainter& peintre, const QColor& couleur) const;
    bool peutRetenir() const;
    struct CleDuDessin {
        DependancesDeHauteur dependances;
        QSize taille;
        qreal echelle = 0;
        QRgb couleur = 0;
        QRgb marques = 0;
        QRgb forts = 0;
        bool actif = true;
        bool operator==(const CleDuDessin&) const = default;
    };
    struct DessinRetenu {
        QPixmap pixels;
        CleDuDessin cle;
    };
    std::optional<DessinRetenu> dessin_;
    bool retenir_ = false;
};
