/*
 * Loads the preview of a generated file, turns it into widgets according to its kind, and runs
 * downloads that can outlast the sheet. Showing the sheet starts charger, whose answer becomes
 * etat_ and is passed to the loading frame, which calls contenuDe to build the view. HTML and SVG
 * go through a factory shared by the whole process, with a line of text in its place while none is
 * installed. A download raises telechargement_, runs as a coroutine holding the sheet weakly, and
 * comes back through finirTelechargement, which publishes the local path in fichierLocal_.
 */
#include "UI/ApercuFichierView/ApercuFichierSheet.h"

#include "Core/API/API.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/ApercuFichierView/ContenusDApercu.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/Partage/LivraisonDeFichier.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShowEvent>
#include <QtWidgets/QVBoxLayout>

namespace {

// A static inside the function is built on first use, so it does not depend on initialisation
// order between source files. Callers get the same object by reference, and definirFabriqueHTML
// assigns through it.
ApercuFichierSheet::FabriqueHTML& fabriqueInstallee() {
    static ApercuFichierSheet::FabriqueHTML f;
    return f;
}

void direLErreur(const QString& texte) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

constexpr double rayonPage = 18;

// La vue web d'une page, d'une hauteur fixe, coupée aux coins arrondis et
// bordée d'un liseré intérieur.
class CadreDePage final : public QWidget {
public:
    // Takes ownership of the view by reparenting it, so the view must not be null. The border is a
    // separate child because anything painted by the frame itself would lie underneath the view.
    CadreDePage(QWidget* vue, int hauteur, QWidget* parent = nullptr) : QWidget(parent), vue_(vue) {
        setFixedHeight(hauteur);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        vue_->setParent(this);
        lisere_ = new QWidget(this);
        // The overlay covers the whole page; without this attribute it would take the clicks and
        // the wheel meant for the view.
        lisere_->setAttribute(Qt::WA_TransparentForMouseEvents);
        lisere_->installEventFilter(this);
    }
    QWidget* vue() const { return vue_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        vue_->setGeometry(rect());
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), rayonPage, rayonPage);
        // The mask is recomputed at each resize since it follows the current rectangle. A region
        // works in whole pixels, so its curves are stepped; the antialiased border is drawn along
        // that edge.
        vue_->setMask(QRegion(forme.toFillPolygon().toPolygon()));
        lisere_->setGeometry(rect());
        // The border has to stay above its sibling, the view, to be visible.
        lisere_->raise();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Paints the overlay from the filter, which spares it a class of its own. The frame's
        // rect() serves as the overlay's because both have the same size; returning true ends the
        // handling of that paint event.
        if (o == lisere_ && e->type() == QEvent::Paint) {
            QPainter p(lisere_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
            // A 1-wide pen is centred on its path, hence the half-pixel inset: at a width of 300
            // the path runs from 0.5 to 299.5 and the stroke fills 0 to 1 and 299 to 300. The
            // radius shrinks by the same half, to 17.5.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayonPage - 0.5, rayonPage - 0.5);
            return true;
        }
        return QWidget::eventFilter(o, e);
    }

private:
    QWidget* vue_;
    QWidget* lisere_;
};

// The factory is read when the page is built. One installed later does not replace a fallback line
// already displayed; the content has to be built again.
QWidget* page(const QString& code, int hauteur) {
    const auto& fabrique = fabriqueInstallee();
    if (!fabrique) {
        auto* ligne = new EtatVide(ApercuFichierSheet::sansVueHTML, std::nullopt);
        ligne->setObjectName(QStringLiteral("sansVueHTML"));
        return ligne;
    }
    // The factory is given no parent because CadreDePage adopts the view straight away.
    auto* cadre = new CadreDePage(fabrique(code, nullptr), hauteur);
    cadre->setObjectName(QStringLiteral("page"));
    return cadre;
}

}  // namespace

void ApercuFichierSheet::definirFabriqueHTML(FabriqueHTML fabrique) {
    fabriqueInstallee() = std::move(fabrique);
}

const ApercuFichierSheet::FabriqueHTML& ApercuFichierSheet::fabriqueHTML() {
    return fabriqueInstallee();
}

QString ApercuFichierSheet::sousTitre(const QString& format) {
    return QStringLiteral("Aperçu du contenu · ") + Format::formatFichier(format) +
           QStringLiteral(". La mise en forme du fichier téléchargé peut différer.");
}

QString ApercuFichierSheet::pageSVG(const QString& code) {
    // The SVG code is inserted as it stands, so it becomes inline markup of the page and not an
    // image reference.
    return QStringLiteral("<body style=\"margin:0;display:grid;place-items:center\">") + code +
           QStringLiteral("</body>");
}

// The base class is initialised before the members, so its arguments read the fichier parameter
// before it is moved into fichier_. The callbacks capture this but run only later, once the object
// is complete. The static_cast holds because the content given to the base is the ChargeDe<Apercu>
// created here; keep the two in step.
ApercuFichierSheet::ApercuFichierSheet(Session& session, GeneratedFile fichier, QWidget* parent)
    : FeuilleQuorel(
          fichier.filename, sousTitre(fichier.format), std::nullopt, nullptr, std::nullopt, nullptr,
          [&] {
              ConfirmationDeFeuille c;
              c.titre = QStringLiteral("Télécharger");
              c.action = [this] { telecharger(); };
              if (fichier.pdfUrl)
                  c.autre = ActionFeuille{QStringLiteral("Télécharger en PDF"), Picto::telecharger, false,
                                          [this] { telechargerPdf(); }};
              return c;
          }(),
          TailleDeFeuille::large, true, Detentes{Detente::grande()},
          new ChargeDe<Apercu>([] { return new FantomeCartes(2, 2); }, [this] { return charger(); },
                               [](const Apercu& a) { return contenuDe(a); }),
          parent),
      session_(&session),
      fichier_(std::move(fichier)),
      charge_(static_cast<ChargeDe<Apercu>*>(contenu())) {
    setObjectName(QStringLiteral("apercuFichier"));
    charge_->definirEtat(etat_);
    // Parented to the sheet and bound to fichierLocal_, the value that finirTelechargement fills
    // after a successful download.
    new LivraisonDeFichier(this, fichierLocal_);
}

void ApercuFichierSheet::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and does not reload. A show requested by the application does.
    if (!e->spontaneous())
        lancerEnFond(charger());
}

QCoro::Task<> ApercuFichierSheet::charger() {
    if (!session_)
        co_return;
    // L'état n'est pas remis au squelette : l'échec ou l'aperçu montré reste jusqu'à la réponse.
    auto lu = co_await essayer(session_->api().apercuFichier(this, fichier_.id));
    // A cancelled request leaves etat_ and the view untouched and emits nothing.
    if (lu.annulee())
        co_return;
    if (!lu) {
        bool toast = false;
        const QString texte = lu.texte().value_or(QString());
        // apresEchec returns the next state and decides how to report the failure. With the flag
        // raised, the text goes into a toast and the view is not redrawn; otherwise the frame
        // displays the new state.
        etat_ = etat_.apresEchec(texte, &toast);
        if (toast)
            direLErreur(texte);
        else
            charge_->definirEtat(etat_);
        emit etatChange();
        co_return;
    }
    etat_ = Chargement<Apercu>::pret(std::move(lu->preview));
    charge_->definirEtat(etat_);
    emit etatChange();
}

void ApercuFichierSheet::telecharger() {
    if (telechargement_)
        return;
    // The flag is raised before the launch. A download that ends without suspending, as with a
    // vanished session, would otherwise lower it first and leave it raised for good. One flag
    // covers both kinds of download, so they never overlap on a sheet.
    definirTelechargement(true, false);
    lancerEnFond(telechargerEnFond(this, session_, fichier_, false));
}

void ApercuFichierSheet::telechargerPdf() {
    // The PDF button exists only when there is a pdfUrl, but this method is public and checks
    // again.
    if (!fichier_.pdfUrl || telechargement_)
        return;
    definirTelechargement(true, true);
    lancerEnFond(telechargerEnFond(this, session_, fichier_, true));
}

QCoro::Task<std::optional<QString>> TelechargementDeFichier::telecharger(QPointer<Session> session,
                                                                         GeneratedFile fichier, bool pdf) {
    // The parameters are taken by value, so the coroutine keeps its own copies while it is
    // suspended. The session is tested before its API is used.
    if (!session)
        co_return std::nullopt;
    // Le travail appartient à la session : il survit à qui l'a lancé.
    API& api = session->api();
    Session* proprietaire = session.data();
    // Only the chosen branch is evaluated, so a single request is created.
    QCoro::Task<QUrl> tache = pdf ? api.downloadPdf(proprietaire, fichier.pdfUrl.value_or(QString()),
                                                    FichiersGeneres::nomPdf(fichier.filename))
                                  : api.download(proprietaire, fichier.id, fichier.filename);
    auto lu = co_await essayer(std::move(tache));
    if (lu.echouee())
        direLErreur(lu.texte().value_or(QString()));
    // Anything other than success yields no path; the caller cannot tell why, the message having
    // gone into the toast.
    co_return lu.reussie() ? std::optional<QString>(lu->toLocalFile()) : std::nullopt;
}

// Static, so that it does not depend on a live sheet: the download goes on if the sheet closes,
// and ici is checked only once it has ended.
QCoro::Task<> ApercuFichierSheet::telechargerEnFond(QPointer<ApercuFichierSheet> ici, QPointer<Session> session,
                                                    GeneratedFile fichier, bool pdf) {
    const std::optional<QString> chemin = co_await TelechargementDeFichier::telecharger(session, fichier, pdf);
    // La feuille fermée entre-temps : rien ne se propose.
    if (ici)
        ici->finirTelechargement(chemin);
}

void ApercuFichierSheet::finirTelechargement(std::optional<QString> chemin) {
    // On failure fichierLocal_ keeps its previous value, while the flag is lowered in both cases
    // so that the buttons work again.
    if (chemin)
        fichierLocal_.definir(std::move(chemin));
    definirTelechargement(false, false);
}

void ApercuFichierSheet::definirTelechargement(bool enCours, bool pdf) {
    telechargement_ = enCours;
    // False whenever nothing is running, whatever pdf says: (true, true) shows the preparation
    // text, while (true, false) and (false, false) clear it.
    pdfEnCours_ = enCours && pdf;
    if (PiedDeFeuille* p = pied()) {
        p->definirEnCours(telechargement_);
        p->definirIndication(pdfEnCours_ ? std::optional<QString>(QStringLiteral("Préparation du PDF…"))
                                         : std::nullopt);
    }
    emit telechargementChange();
}

QWidget* ApercuFichierSheet::contenuDe(const Apercu& apercu) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("apercu"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    bool tronque = false;
    // Each alternative gets its own instance of the lambda, and if constexpr compiles only the
    // matching branch, so c.feuilles and c.code can coexist here. The final else serves whatever
    // remains and needs a raison field: a new alternative without one fails to compile until it
    // has its branch.
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Apercu::Tableau>) {
                // One table per sheet of the workbook, stacked in the order received.
                for (const FeuilleApercu& f : c.feuilles)
                    l->addWidget(new TableauApercu(f, w));
                tronque = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Markdown>) {
                auto* carte = new Carte(14.0, false, w);
                auto* vue = new VueMarkdown(c.texte, carte);
                vue->setObjectName(QStringLiteral("markdown"));
                carte->contenu()->addWidget(vue);
                l->addWidget(carte);
                tronque = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Texte>) {
                l->addWidget(ContenusDApercu::carteDeTexte(c.texte, c.langage, w));
                tronque = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Html>) {
                l->addWidget(page(c.code, hauteurHTML));
                tronque = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Svg>) {
                // Jamais de note de pied pour une image.
                l->addWidget(page(pageSVG(c.code), hauteurSVG));
            } else if constexpr (std::is_same_v<C, Apercu::Diapos>) {
                // Numbering starts at 1 and follows the list: three slides are numbered 1, 2 and
                // 3.
                int numero = 1;
                for (const DiapoApercu& d : c.diapos)
                    l->addWidget(new Diapositive(numero++, d, w));
            } else {
                auto* vide = new EtatVide(c.raison, std::nullopt, w);
                vide->setObjectName(QStringLiteral("indisponible"));
                l->addWidget(vide);
            }
        },
        apercu.cas);
    // Added last so that the note sits under the content. Only the table, Markdown, text and HTML
    // branches set tronque; the others leave it false.
    if (tronque) {
        auto* note = NoteDePied::creer(texteTronque, w);
        note->setObjectName(QStringLiteral("tronque"));
        l->addWidget(note);
    }
    return w;
}
