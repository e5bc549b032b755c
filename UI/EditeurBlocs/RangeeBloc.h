#pragma once
// La rangée d'un bloc : la vue de sa nature (champ de texte avec son
// marqueur ou son chevron, encadré, filet, image, carte de fichier ou de
// sous-page, grille de tableau), sa police, son encre et son fond, son retrait
// de profondeur et de liste, et les marques de qui d'autre le modifie. Une
// rangée verrouillée est en lecture seule ; sinon tout s'y modifie par ses
// liaisons.

#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "UI/ChampBloc/ChampBloc.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class API;
class ChevronDeDepliable;
class Marqueur;
class PastilleDeCollaborateur;

struct ParametresDeRangee {
    Liaison<BlocNote>* bloc = nullptr;
    qint64 rang = 1;
    Liaison<PlageTexte>* selection = nullptr;
    Liaison<std::optional<PlageTexte>>* selectionDemandee = nullptr;
    Liaison<bool>* focus = nullptr;
    QString invite;
    std::optional<qint64> rangTableau;
    std::optional<FichierJoint> fichier;
    std::optional<QList<PageDeNote>> pages;
    Liaison<MiseEnPageNote>* mep = nullptr;
    // Absent : personne d'autre ne tient le bloc ; sinon le bloc est verrouillé (libellé peut-être vide).
    std::optional<QString> verrou;
    std::optional<PersonneDeNote> personne;
    qint64 profondeur = 0;
    bool replie = false;
    QString couleurHeritee;
    std::function<void()> surRepli;
    bool attrape = false;
    std::function<void(qsizetype)> surEntree;
    std::function<bool()> surRetourArriereAuDebut;
    std::function<void(std::optional<QRectF>)> surRectSelection;
    double echelle = 100;
    // Le client des images et des fichiers servis ; absent, celui du programme.
    API* api = nullptr;
    // Une rangée d'aperçu, jamais modifiable : elle ne montre aucune commande d'édition
    // (un tableau, ni ses boutons ni ses poignées).
    bool apercu = false;
};

// La ligne d'un bloc de texte : marqueur ou chevron, puis le champ.
class LigneDeTexteDeBloc final : public QWidget {
    Q_OBJECT
public:
    LigneDeTexteDeBloc(QWidget* devant, double largeurDevant, ChampBloc* champ, int retraitVertical, int hautDuChamp,
                       QWidget* parent = nullptr);
    ChampBloc* champ() const { return champ_; }
    QWidget* devant() const { return devant_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    int largeurDuChamp(int largeur) const;
    QWidget* devant_;
    double largeurDevant_;
    ChampBloc* champ_;
    int retraitVertical_;
    int hautDuChamp_;
};

class RangeeBloc final : public QWidget {
    Q_OBJECT
public:
    explicit RangeeBloc(ParametresDeRangee p, QWidget* parent = nullptr);
    ~RangeeBloc() override;

    // La couleur de la rangée : celle du bloc, sinon l'héritée pour les natures qui en héritent.
    static QString couleurDe(const BlocNote& bloc, const QString& heritee);
    static QFont policeDe(NatureBloc nature, double echelle);
    static int retraitVertical(NatureBloc nature);
    // L'encre : une couleur de note (jamais un fond), sinon l'encre atténuée
    // des citations et du brut, sinon l'encre.
    static Encre encreDe(NatureBloc nature, const QString& couleur);
    // Le retrait du haut du champ d'une case à cocher, qui aligne la case et la première ligne.
    static double hautDuChampACocher(const QFont& police);

    bool verrouille() const { return p_.verrou.has_value(); }
    bool tenueParUnePersonne() const;
    double retrait() const;
    QString couleur() const;
    QFont police() const;
    const ParametresDeRangee& parametres() const { return p_; }
    QWidget* contenu() const { return contenu_; }
    ChampBloc* champ() const;
    Marqueur* marqueur() const;
    ChevronDeDepliable* chevron() const;
    PastilleDeCollaborateur* pastille() const { return pastille_; }
    QWidget* etiquette() const { return etiquette_; }
    QWidget* filet() const { return filet_; }
    void definirReplie(bool replie);
    // Le fond d'une couleur de fond de note, élargi de 4 points de chaque côté (repère de la rangée).
    std::optional<std::pair<QRectF, QColor>> fondElargi() const;
    // Un hôte qui peint hors de la rangée ce qui en déborde : la rangée ne peint plus son fond
    // élargi et pose son étiquette (12 points au-dessus) et sa barre de verrou dans `couche`,
    // un calque qui ne prend aucun clic.
    void confierLesDebords(QWidget* couche);
    void placerLesDebords();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void construire();
    void construireMarques();
    void placer();
    QWidget* vueDeTexte();
    ParametresDeRangee p_;
    QObject* liaisons_;
    NatureBloc nature_;
    QString couleur_;
    QWidget* contenu_ = nullptr;
    PastilleDeCollaborateur* pastille_ = nullptr;
    QPointer<QWidget> etiquette_;
    QPointer<QWidget> filet_;
    QPointer<QWidget> couche_;
};
