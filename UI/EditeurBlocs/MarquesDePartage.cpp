#include "MarquesDePartage.h"

#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>

#include <array>

namespace {

struct Rang {
    const char16_t* clair[3];
    const char16_t* sombre[3];
};

constexpr std::array<Rang, 8> rangs = {{
    {{u"B4532A", u"FFFFFF", u"B4532A"}, {u"E8926B", u"1B1320", u"E8926B"}},
    {{u"2F7D5B", u"FFFFFF", u"2F7D5B"}, {u"6CC49A", u"1B1320", u"6CC49A"}},
    {{u"2B6CB0", u"FFFFFF", u"2B6CB0"}, {u"6FA8E8", u"1B1320", u"6FA8E8"}},
    {{u"A43E8A", u"FFFFFF", u"A43E8A"}, {u"E07CC5", u"1B1320", u"E07CC5"}},
    {{u"8F6200", u"FFFFFF", u"8F6200"}, {u"E3B549", u"1B1320", u"E3B549"}},
    {{u"1F7A8C", u"FFFFFF", u"1F7A8C"}, {u"5CC2D6", u"1B1320", u"5CC2D6"}},
    {{u"C0392B", u"FFFFFF", u"C0392B"}, {u"F0807A", u"1B1320", u"F0807A"}},
    {{u"6B5BD2", u"FFFFFF", u"6B5BD2"}, {u"A79BF2", u"1B1320", u"A79BF2"}},
}};

}  // namespace

std::optional<Marque::Partage::Teinte> Marque::Partage::teinte(qint64 rang) {
    if (rang < 1 || rang > 8)
        return std::nullopt;
    const Rang& r = rangs[size_t(rang - 1)];
    auto c = [&](int k) {
        return couleurAdaptative(couleurDepuisHex(r.clair[k], 1), couleurDepuisHex(r.sombre[k], 1));
    };
    return Teinte{c(0), c(1), c(2)};
}

PastilleDeCollaborateur::PastilleDeCollaborateur(std::optional<PersonneDeNote> personne, QString nom, double diametre,
                                                 double tailleDuTexte, double anneau, QWidget* parent)
    : QWidget(parent),
      personne_(std::move(personne)),
      diametre_(diametre),
      tailleDuTexte_(tailleDuTexte),
      anneau_(anneau) {
    setToolTip(nom);
    setAccessibleName(nom);
    resize(sizeHint());
}

QSize PastilleDeCollaborateur::sizeHint() const {
    const int c = int(std::ceil(diametre_ + 2 * anneau_));
    return {c, c};
}

void PastilleDeCollaborateur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Aspect a = Theme::aspect(this);
    const auto t = personne_ ? Marque::Partage::teinte(personne_->couleur) : std::nullopt;
    p.setPen(Qt::NoPen);
    if (anneau_ > 0) {
        p.setBrush(Theme::couleur(&Palette::fond, this));
        p.drawEllipse(QRectF(0, 0, diametre_ + 2 * anneau_, diametre_ + 2 * anneau_));
    }
    const QRectF disque(anneau_, anneau_, diametre_, diametre_);
    p.setBrush(t ? t->fond.pour(a) : Theme::couleur(&Palette::champ, this));
    p.drawEllipse(disque);
    if (personne_ && !personne_->initiales.isEmpty()) {
        p.setFont(Typographie::texte(tailleDuTexte_, QFont::DemiBold, Typographie::Dessin::defaut, 1));
        p.setPen(t ? t->encre.pour(a) : Theme::couleur(&Palette::encreAttenuee, this));
        p.drawText(disque, Qt::AlignCenter, personne_->initiales);
    }
}
