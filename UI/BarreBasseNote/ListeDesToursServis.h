#pragma once
// Les tours servis du panneau de la transcription, dessinés par une seule
// vue : elle pose ses lignes (repères d'heure et bulles) elle-même, retient la
// hauteur de chacune pour la largeur des bulles, et ne peint que celles en vue.
// Le filtre ne fait que montrer ou cacher des lignes : une frappe ne remet en
// page aucun widget. Chaque ligne montrée est offerte à l'accessibilité.

#include "UI/BarreBasseNote/TranscriptionDeBarre.h"

#include <QtCore/QList>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace BarreBasseNote {

class ListeDesToursServis final : public QWidget {
    Q_OBJECT
public:
    struct Ligne {
        // Le libellé d'un repère d'heure ; sinon la ligne est une bulle.
        std::optional<QString> repere;
        BulleDuDirect bulle;
        // L'entrée du menu contextuel d'une bulle (renommer son locuteur).
        std::optional<QString> entree;
    };
    // Une ligne montrée, dans l'ordre du fil.
    struct Montree {
        QString identite;  // "s-" puis son rang
        qsizetype ligne = 0;
        QString entete;
        QString texte;
        std::optional<QString> aide;
        QRect cadre;  // dans la vue
    };

    explicit ListeDesToursServis(QWidget* parent = nullptr);
    ~ListeDesToursServis() override;

    void poser(QList<Ligne> lignes);
    // Une garde par ligne posée ; vrai quand quelque chose a changé.
    bool filtrer(const QList<bool>& gardes);
    // La largeur au plus de chaque bulle (80 % de la vue, moins ses marges).
    void definirLargeurDesBulles(int largeur);
    int largeurDesBulles() const { return largeurMax_; }

    qsizetype nombreDeMontrees() const { return qsizetype(montrees_.size()); }
    Montree montree(qsizetype rang) const;
    qsizetype indiceMontre(qsizetype rang) const { return montrees_[size_t(rang)]; }
    QList<Montree> montrees() const;
    // Le rang de la ligne montrée sous ce point de la vue, -1 sinon.
    qsizetype rangEn(QPoint point) const;
    // L'aide de l'en-tête sous ce point, s'il y en a une.
    std::optional<QString> aideEn(QPoint point) const;
    // Le rang montré d'une ligne posée, -1 quand le filtre la cache.
    qsizetype rangDeLaLigne(qsizetype ligne) const;
    const Ligne& ligne(qsizetype indice) const { return lignes_[indice]; }

    // Le menu contextuel d'une bulle a été choisi.
    std::function<void(const Ligne&)> surEntree;

    static constexpr int kEspace = 8;
    static constexpr int kLargeurBulleMax = 420;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    bool event(QEvent*) override;

private:
    // Deux tailles retenues par ligne, chacune pour une largeur des bulles : la
    // barre de défilement qui paraît ou s'en va fait aller la vue de l'une à l'autre.
    struct Mesure {
        std::optional<double> naturelle;  // la largeur du texte sur une ligne
        std::array<std::pair<int, QSize>, 2> tailles{{{-1, {}}, {-1, {}}}};
        int plusAncienne = 0;
    };
    QSize taille(qsizetype indice) const;
    QRect cadreDe(qsizetype rang) const;
    QRect cadreDEntete(qsizetype rang) const;
    void replacer();
    void prevenirLAccessibilite();

    QList<Ligne> lignes_;
    mutable std::vector<Mesure> mesures_;
    // Les lignes montrées : indice de la ligne et haut dans la vue.
    std::vector<qsizetype> montrees_;
    std::vector<int> hauts_;
    int hauteur_ = 0;
    int largeurMax_ = kLargeurBulleMax;
    QFont policeEntete_;
    QFont policeTexte_;
    QFont policeRepere_;
};

}  // namespace BarreBasseNote
