"""The owner logs in on a phone-sized window of headless Chromium and sees the day.

Usage: owner_login.py OWNER_URL CODE PASSWORD SHOT_DIR
Prints the day's bill count as the page shows it; exits non-zero with the reason on failure.
"""
import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ec
from selenium.webdriver.support.ui import WebDriverWait

from guest_order import browser


def main(url, code, password, shots):
    os.makedirs(shots, exist_ok=True)
    d = browser()
    try:
        wait = WebDriverWait(d, 30)
        d.get(url)
        wait.until(ec.visibility_of_element_located((By.ID, "loginForm")))
        d.find_element(By.ID, "code").send_keys(code)
        # A wrong password first: the page says why and stays on the form.
        d.find_element(By.ID, "password").send_keys(password + "x")
        d.find_element(By.ID, "loginButton").click()
        wait.until(lambda drv: drv.find_element(By.ID, "loginError").text.strip())
        d.save_screenshot(os.path.join(shots, "owner-wrong.png"))
        d.find_element(By.ID, "password").clear()
        d.find_element(By.ID, "password").send_keys(password)
        d.find_element(By.ID, "loginButton").click()
        wait.until(ec.visibility_of_element_located((By.ID, "dayView")))
        wait.until(lambda drv: drv.find_element(By.ID, "dayDate").text.strip())
        d.save_screenshot(os.path.join(shots, "owner-day.png"))
        # The whole day, scrolled: the chart and the lists below the first screen.
        height = d.execute_script("return document.body.scrollHeight")
        d.set_window_size(360, max(640, int(height) + 120))
        d.save_screenshot(os.path.join(shots, "owner-day-full.png"))
        print(d.find_element(By.ID, "todayBills").text.strip())
    finally:
        d.quit()


if __name__ == "__main__":
    main(*sys.argv[1:5])
