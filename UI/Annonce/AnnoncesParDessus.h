#pragma once
// Les communications servies par-dessus toute la fenêtre principale : la carte
// (place "carte"), en bas, et la fenêtre modale (place "modale"), centrée sur
// une image floutée et voilée de la fenêtre jusqu'à ce qu'on y réponde.
//
// `AnnoncesParDessus` pose deux couches d'enfants sur son hôte et les tient à
// sa taille. La modale montrée est une copie à elle : elle reste même si la
// session la retire, et une modale plus récente attend qu'elle soit fermée et
// que la place change encore. Tant qu'une modale est là, la carte se cache.
//
// Chaque venue et chaque départ de la carte ou de la modale glisse en 0,5 s
// sur la courbe (0,2 ; 0,8) (0,2 ; 1) : la carte monte de 10 points en
// paraissant ; la modale aussi, depuis 98 % de sa taille, et le voile comme le
// flou de la fenêtre viennent avec elle. Avec le mouvement réduit, rien ne
// glisse : tout change d'un coup.

#include "Core/Modeles/VuesServies/VueCommunications.h"
#include "Core/Session/Session.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QTimer;
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class EtiquetteDAnnonce;
class FermerLAnnonce;
class TexteBorne;

// Les mesures du corps d'une annonce (en points), une série pour la carte, une pour la modale.
struct GabaritDAnnonce {
    double rayon;
    double enteteHaut;
    double enteteCote;
    double enteteBas;
    double etiquette;
    double titre;
    double titreHaut;
    double titreInterligne;
    double fermer;
    double fermerRetrait;
    double corpsHaut;
    double corpsBas;
    double texte;
    double interligne;
    double bouton;
    double boutonMarge;
    double boutonTexte;
    double lien;
    quint32 lienCouleur;
    double actionsHaut;
    double actionsEcart;

    static const GabaritDAnnonce carte;
    static const GabaritDAnnonce modale;
};

// Le corps d'une carte ou d'une modale : l'en-tête en dégradé (pastille, titre,
// croix), le message, deux tuiles quand il y en a exactement deux, la rangée
// des actions (boutons servis, puis « reporter » quand l'action et son libellé
// sont là). `reporter` vide : pas de report (la modale).
class CorpsDAnnonce final : public QWidget {
    Q_OBJECT
public:
    CorpsDAnnonce(CommunicationServie c, const GabaritDAnnonce& g,
                  std::function<void(const BoutonDeCommunication&)> cliquer, std::function<void()> fermer,
                  std::function<void()> reporter, QWidget* parent = nullptr);

    const CommunicationServie& communication() const { return c_; }
    const GabaritDAnnonce& gabarit() const { return g_; }
    EtiquetteDAnnonce* etiquette() const { return etiquette_; }
    TexteBorne* titre() const { return titre_; }
    TexteBorne* message() const { return message_; }
    FermerLAnnonce* croix() const { return croix_; }
    const QList<QWidget*>& tuiles() const { return tuiles_; }
    // La rangée des actions, ou nullptr quand il n'y en a pas.
    QWidget* actions() const { return actions_; }
    // Les boutons de la rangée dans l'ordre, le lien de report compris.
    const QList<QAbstractButton*>& boutons() const { return boutons_; }
    QAbstractButton* report() const { return report_; }
    // Le bord d'un point (la carte).
    void definirBordure(bool bordure);
    // La hauteur de l'en-tête pour la largeur présente.
    int hauteurDeLEntete() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    CommunicationServie c_;
    GabaritDAnnonce g_;
    QWidget* entete_ = nullptr;
    EtiquetteDAnnonce* etiquette_ = nullptr;
    TexteBorne* titre_ = nullptr;
    TexteBorne* message_ = nullptr;
    FermerLAnnonce* croix_ = nullptr;
    QList<QWidget*> tuiles_;
    QWidget* actions_ = nullptr;
    QList<QAbstractButton*> boutons_;
    QAbstractButton* report_ = nullptr;
    bool bordure_ = false;
};

class Animateur;
class CoucheDeModale;
class EffetDAnnonce;

class AnnoncesParDessus final : public QObject {
    Q_OBJECT
public:
    // `compacte` : la classe de largeur de l'hôte (rien : inconnue) ;
    // `ouvrirLien` vide : l'ouvreur de liens du bureau.
    AnnoncesParDessus(Session& session, QWidget* hote, std::function<std::optional<bool>()> compacte,
                      std::function<void(const QUrl&)> ouvrirLien = {});
    ~AnnoncesParDessus() override;

    // La carte à montrer : aucune sous une modale ; sinon la place "carte", sauf
    // en largeur compacte (ou inconnue) tant qu'une discussion y est ouverte.
    static std::optional<CommunicationServie> carteAMontrer(const std::optional<CommunicationServie>& presentee,
                                                            const Session::OptionCommunications& communications,
                                                            std::optional<bool> compacte, bool filOuvert);
    std::optional<CommunicationServie> carteAMontrer() const;
    const std::optional<CommunicationServie>& presentee() const { return presentee_; }
    bool filOuvert() const { return filOuvert_; }
    // Ferme la modale `m` : elle part, puis la session la retire et signale la fermeture.
    void fermer(const CommunicationServie& m);

    // La carte et la modale montrées (nullptr sinon), et la couche de la modale.
    CorpsDAnnonce* carte() const;
    CorpsDAnnonce* modale() const;
    QWidget* coucheDeModale() const;
    // Le cadre de la carte, avec son ombre.
    QWidget* cadreDeCarte() const { return cadreCarte_; }

    // La classe de largeur de l'hôte a changé : la carte se refait et se replace.
    void suivreLaLargeur();
    // La hauteur que la carte montrée prend au bas de l'hôte, sa marge du
    // dessous comprise ; 0 sans carte.
    int placeDeLaCarte() const { return place_; }

    // Un flou gaussien de rayon `rayon` (points), aux bords étendus.
    static QImage flouter(const QImage& image, double rayon);

    // La courbe des venues et des départs, sur l'avancée `t` de 0 à 1.
    static double courbe(double t);
    static constexpr int dureeMs = 500;
    // Où en est la venue de la carte et celle de la modale (0 : absente, 1 : posée).
    double apparitionDeLaCarte() const;
    double apparitionDeLaModale() const;
    // Ce qui s'en va encore à l'écran (nullptr sinon).
    CorpsDAnnonce* carteSortante() const { return carteSortante_; }
    QWidget* coucheSortante() const;
    // L'effet posé sur le cadre de la carte et sur celui de la modale (l'ombre,
    // l'opacité et l'échelle du moment).
    EffetDAnnonce* effetDeLaCarte() const { return effetCarte_; }
    EffetDAnnonce* effetDeLaModale() const;

signals:
    void placeDeLaCarteChange(int hauteur);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivreLaSession();
    void suivreLeFil();
    void presenter(std::optional<CommunicationServie> m);
    void refaireLaCarte();
    void placer();
    void cliquer(const CommunicationServie& c, const BoutonDeCommunication& b) const;
    void appliquerLaCarte();
    void appliquerLaModale();
    void laisserPartirLaModale();
    // Refait l'image floutée de la fenêtre sous la modale montrée, sans les couches.
    void refaireLeFlou();
    QImage imageSousLesCouches() const;

    QPointer<Session> session_;
    QPointer<QWidget> hote_;
    std::function<std::optional<bool>()> compacte_;
    std::function<void(const QUrl&)> ouvrirLien_;
    std::optional<CommunicationServie> presentee_;
    std::optional<CommunicationServie> modaleServie_;
    bool filOuvert_ = false;
    bool filARelire_ = false;
    int place_ = 0;
    bool apparue_ = false;
    QWidget* cadreCarte_ = nullptr;
    CorpsDAnnonce* carte_ = nullptr;
    CorpsDAnnonce* carteSortante_ = nullptr;
    EffetDAnnonce* effetCarte_ = nullptr;
    CoucheDeModale* couche_ = nullptr;
    CoucheDeModale* coucheSortante_ = nullptr;
    Animateur* venueCarte_ = nullptr;
    Animateur* venueModale_ = nullptr;
    // Tant qu'une modale est montrée : l'image floutée suit ce qui change dessous.
    QTimer* flouARefaire_ = nullptr;
};

// L'ombre portée d'une annonce, avec l'opacité et l'échelle de sa venue.
class EffetDAnnonce final : public QGraphicsEffect {
public:
    EffetDAnnonce(QColor couleur, double flou, QPointF decalage, QObject* parent = nullptr);
    double opacite() const { return opacite_; }
    double echelle() const { return echelle_; }
    // L'opacité et l'échelle (autour du centre) de la venue.
    void poser(double opacite, double echelle);
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QColor couleur_;
    double flou_;
    QPointF decalage_;
    double opacite_ = 1;
    double echelle_ = 1;
    qint64 cle_ = 0;
    QImage ombre_;
};
