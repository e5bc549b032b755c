#pragma once
// La carte d'une action que l'assistant propose, et la pile des cartes d'un
// fil. La carte ne garde rien : pli, choix, retouches et décision en vol sont
// dans la mémoire des cartes du fil ; elle se refait quand ce qu'elle montre
// change, et met à jour sur place le titre et le bouton pendant une saisie.

#include "Core/ActionsDAgent/LectureDeCarte.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Animateur;
class BoutonFeuille;
class DisqueDeChevron;
class PileResultatsTaches;
class QLabel;
class QPixmap;
class QVBoxLayout;

// Ce que l'hôte prête aux cartes : la note ouverte à côté et ses liens.
struct LiensDesCartes {
    std::optional<QString> noteOuverte;
    std::function<void(const QString& bloc)> allerAuBloc;
    std::function<void(const QString& noteId)> ouvrirNote;
};

class CarteActionEnAttente final : public QWidget {
    Q_OBJECT
public:
    // Le fondu de la partie dépliée et le glissement de la hauteur (ms), comme le mouvement des cartes.
    static constexpr int dureeDuPli = 150;
    CarteActionEnAttente(ActionEnAttente action, MemoireDesCartes& memoire, LiensDesCartes liens,
                         DecisionDeCarte::Decider decider, QWidget* parent = nullptr);

    // L'action relue : la carte se refait si besoin et annonce un nouvel état.
    void definirAction(ActionEnAttente action);
    void definirLiens(LiensDesCartes liens);
    LectureDeCarte lecture() const;
    bool depliee() const;
    // La décision des deux boutons : faux quand une décision est déjà en vol.
    bool trancher(bool approuve);

    BoutonFeuille* boutonDeRefus() const;
    BoutonFeuille* boutonDApprobation() const;
    DisqueDeChevron* boutonDeRepli() const;
    QString titreMontre() const;
    int reconstructions() const { return reconstructions_; }
    // La hauteur glisse encore vers celle du contenu plié ou déplié.
    bool glisse() const { return glissement_ != nullptr; }

signals:
    void lienActive(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void suivreLaMemoire();
    QByteArray empreinte() const;
    void reconstruire();
    void rafraichir();
    void placerLesBoutons();
    QWidget* entete(const LectureDeCarte& l);
    QWidget* boutons(const LectureDeCarte& l, bool replie);
    QWidget* corpsDeNote(const LectureDeCarte& l, const CorpsDeNote& corps);
    QWidget* passage(const LectureDeCarte& l, const PassageDeCarte& p, const CorpsDeNote& corps);
    QWidget* corpsDeMessage(const LectureDeCarte& l, const CorpsDeMessage& corps);
    QWidget* corpsDeLignes(const QList<LigneDeCarte>& lignes);
    QWidget* bas(const LectureDeCarte& l);
    void ouvrirEdition(const QString& href);
    int hauteurDuContenu() const;
    void glisser(int depuis);
    void finirLeGlissement();
    void effacerEnGlissant(const QPixmap& partie);

    ActionEnAttente action_;
    QPointer<MemoireDesCartes> memoire_;
    LiensDesCartes liens_;
    DecisionDeCarte::Decider decider_;
    QByteArray empreinte_;
    ActionEnAttente actionDessinee_;
    QVBoxLayout* pile_;
    QWidget* contenu_ = nullptr;
    QLabel* titre_ = nullptr;
    QLabel* sousTitre_ = nullptr;
    QList<QPointer<BoutonFeuille>> approbations_;
    // Les boutons d'une carte pliée en attente : dans l'en-tête quand ils y tiennent.
    QPointer<QWidget> rangeeDeTete_;
    QPointer<QWidget> boutonsDeTete_;
    QPointer<QWidget> pied_;
    QPointer<QWidget> gaucheDuPied_;
    QPointer<QWidget> boutonsDuPied_;
    int reconstructions_ = 0;
    // La carte dessinée dépliée ; rien avant le premier dessin (pas de fondu).
    std::optional<bool> ouverteDessinee_;
    // Pendant le glissement, le contenu quitte la mise en page : il garde sa
    // hauteur et la carte, de hauteur fixe, le coupe.
    Animateur* glissement_ = nullptr;
    // La partie dépliée d'avant un pli, en image, qui s'efface pendant le glissement.
    QPointer<QWidget> sortant_;
};

// Les cartes d'un fil, dans l'ordre servi, 10 points entre elles, puis la
// ligne de suite ; une carte garde son identité d'une relecture à l'autre.
class PileActionsEnAttente final : public QWidget {
    Q_OBJECT
public:
    PileActionsEnAttente(MemoireDesCartes& memoire, LiensDesCartes liens,
                         std::function<QCoro::Task<>(ActionEnAttente, bool, RetouchesDApprobation)> decider,
                         QWidget* parent = nullptr);
    void definir(const QList<ActionEnAttente>& actions, const std::optional<QString>& suite);
    void definirLiens(LiensDesCartes liens);
    CarteActionEnAttente* carte(const QString& id) const { return cartes_.value(id); }
    QStringList ordre() const { return ordre_; }
    QLabel* suite() const { return suite_; }

signals:
    void lienActive(const QUrl& url);

private:
    MemoireDesCartes& memoire_;
    LiensDesCartes liens_;
    std::function<QCoro::Task<>(ActionEnAttente, bool, RetouchesDApprobation)> decider_;
    QHash<QString, CarteActionEnAttente*> cartes_;
    QStringList ordre_;
    QVBoxLayout* pile_;
    QLabel* suite_;
};

// Ce que le fil montre de ses actions après ses messages : la pile des cartes
// (quand il y a des cartes ou une suite), puis les tâches créées.
class ActionsDuFil final : public QWidget {
    Q_OBJECT
public:
    using Decider = std::function<QCoro::Task<>(ActionEnAttente, bool, RetouchesDApprobation)>;
    ActionsDuFil(FilDeDiscussion& fil, LiensDesCartes liens, Decider decider, int espacement,
                 QWidget* parent = nullptr);
    void definirLiens(LiensDesCartes liens);
    PileActionsEnAttente* pile() const { return pile_; }
    PileResultatsTaches* resultats() const { return resultats_; }

signals:
    void lienActive(const QUrl& url);

private:
    void relire();
    QPointer<FilDeDiscussion> fil_;
    PileActionsEnAttente* pile_;
    PileResultatsTaches* resultats_;
};
