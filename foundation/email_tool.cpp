/*
 * Builds a mailto link from the app's name, version and device details and hands it to the
 * platform to open. One settings object feeds the support mail: the setters change it, and it is
 * read when the mail is built, so settings must be in place before SendSupportEmail. Nothing here
 * locks, so threads must not use it at the same time.
 */
#include "foundation/email_tool.h"

#include "platform/app/application.h"
#include "platform/camera/camera.h"
#include "platform/log/log.h"

namespace {

constexpr const char* kDefaultPrompt = "---Please don't delete the important info below!---";
constexpr const char* kDefaultDeviceType = "Desktop";
constexpr const char* kDefaultDeviceId = "n/a";

struct Settings {
    std::string address;  // none until the operator sets one
    std::function<std::string()> prompt;
    std::string deviceType = kDefaultDeviceType;
    std::string deviceId = kDefaultDeviceId;
};

// A function-local static, so a setter called during another file's static initialisation still
// finds it constructed.
Settings& settings() {
    static Settings s;
    return s;
}

// Plain ASCII ranges, because the answer of isalnum depends on the locale.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

}  // namespace

std::string EmailTool::EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Where char is signed, a byte of 0x80 or more is negative and its shift would index
        // before kHex. As unsigned, 0xC3 splits into 12 and 3, so the two bytes C3 A9 become
        // %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            // Spaces too: a '+' would reach some mail clients as a plus sign.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string EmailTool::MailtoLink(const std::string& email, const std::string& subject, const std::string& body) {
    // Without the escaping, an & in the subject or body would end that field early.
    return "mailto:" + email + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body);
}

void EmailTool::SendEmailCross(const std::string& email, const std::string& subject, const std::string& body) {
    eng::Application::openURL(MailtoLink(email, subject, body));
}

void EmailTool::SendSupportEmail() {
    if (SupportAddress().empty()) {
        eng::Log::warning("@EmailTool no support address is set; no mail opened");
        return;
    }
    SendEmailCross(SupportAddress(), EmailSubject(), EmailBody());
}

std::string EmailTool::EmailSubject() {
    return eng::Application::productName() + " V" + eng::Application::version() + " " +
           eng::Application::deviceModel();
}

std::string EmailTool::EmailBody() {
    const Settings& s = settings();
    // The prompt is asked for at each mail, so its text can follow a language change. An empty
    // result is used as it is.
    std::string prompt = s.prompt ? s.prompt() : std::string(kDefaultPrompt);
    std::string body = prompt;
    body += "\nApp version=" + eng::Application::version();
    body += "\nDevice type=" + s.deviceType;
    body += "\nDevice model=" + eng::Application::deviceModel();
    body += "\nDevice os=" + eng::Application::operatingSystem();
    body += "\nDevice id=" + s.deviceId;
    body += "\nScreen=" + std::to_string(eng::Camera::screenWidth()) + "*" + std::to_string(eng::Camera::screenHeight());
    body += "\nLauguage=" + eng::Application::systemLanguage();
    body += "\n";
    return body;
}

void EmailTool::SetSupportAddress(std::string address) { settings().address = std::move(address); }
// Returns the live setting, not a copy: a later SetSupportAddress or ResetSettings changes what
// the reference shows.
const std::string& EmailTool::SupportAddress() { return settings().address; }
void EmailTool::SetBodyPrompt(std::function<std::string()> prompt) { settings().prompt = std::move(prompt); }
void EmailTool::SetDeviceType(std::string type) { settings().deviceType = std::move(type); }
const std::string& EmailTool::DeviceType() { return settings().deviceType; }
void EmailTool::SetDeviceId(std::string id) { settings().deviceId = std::move(id); }
const std::string& EmailTool::DeviceId() { return settings().deviceId; }
void EmailTool::ResetSettings() { settings() = Settings{}; }
